// The Unprotect command's fixture, shared by the portable cases and each system's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LockHolder.h"
#include "ProtectCommand.h"
#include "RecordingWindow.h"
#include "TempDir.h"

namespace kestrune::testing {

using Texts = std::vector<std::string>;

inline const std::string kConfirm =
    "do you realy want to unprotect this.see the code your enter is 100% correctly";
inline const std::string kMismatch = "file crc seems not correctly,let me continue";
inline const std::string kDone =
    "decrypt done,don't forgot when don't want to use the file.use me protect it";
inline const std::string kNotProtected = "hi,your file is possible not protect by me";
inline const std::string kWrongPass =
    "the pass is not the one this file was protected with; nothing was written";

// The expected file after unprotecting: 4000 bytes of data become 4007. The parameter is a copy,
// so the caller's data stays as it was for later checks.
inline ByteVector Released(ByteVector data) {
  const std::string marker = "noprote";
  data.insert(data.end(), marker.begin(), marker.end());
  return data;
}

class UnprotectCommandTest : public ::testing::Test {
 protected:
  UnprotectCommandTest() : path_(dir_.Path("film.avi")), crc_path_(path_ + ".crc") {}

  // Protects fresh data through the Protect command, with or without a checksum file.
  ByteVector MakeProtected(std::size_t size, bool with_checksum, const std::string& pass = "77") {
    // The fixed second argument gives the same data for the same size in every test.
    const ByteVector data = PatternBytes(size, 3);
    WriteFile(path_, data);
    RecordingWindow window = WindowFor(pass);
    window.crc_checking = with_checksum;
    Protect(window);
    EXPECT_EQ(window.messages, Texts{"encrypt done,good luck today"});
    return data;
  }
  // Leaves the answers empty; a test that expects questions fills them in before running the
  // command.
  RecordingWindow WindowFor(const std::string& pass) {
    RecordingWindow window;
    window.path = path_;
    window.pass = pass;
    return window;
  }
  bool CanLockNow() { return FileIsFree(path_); }

  // The order matters: members are initialised as declared, path_ is built from dir_ and crc_path_
  // from path_.
  TempDir dir_;
  std::string path_;
  std::string crc_path_;
};

}  // namespace kestrune::testing
