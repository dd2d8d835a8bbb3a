// What the window shows while a slow checksum runs: how far it got, and a way to cancel it.
#pragma once

namespace kestrune {

class ChecksumProgressView {
 public:
  virtual ~ChecksumProgressView() = default;  // and it is gone

  // The share done so far, in thousandths: a file of gigabytes counts beyond an int in bytes.
  // Called on the window's thread, often, the same share again too. False once the user
  // cancelled.
  virtual bool Advance(int per_mille) = 0;
};

}  // namespace kestrune
