// Drives the engine without a window, for timing and memory measurements:
//   kestrune-bench crc FILE
//   kestrune-bench protect FILE PASS
//   kestrune-bench unprotect FILE PASS
// Any refusal or error exits 1 with its message on standard error.
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include "CRC.h"
#include "ChecksumFile.h"
#include "Errors.h"
#include "FileStream.h"
#include "Messages.h"
#include "PassNumber.h"
#include "ProtectFile.h"
#include "PathQuery.h"
#include "UnprotectFile.h"

namespace {

using namespace kestrune;

// Returns the failing exit status itself, so that a caller prints the message and ends with status
// 1 in a single return.
int Fail(std::string_view message) {
  std::cerr << message << '\n';
  return 1;
}

int RunCrc(const std::string& path) {
  std::uint32_t crc = 0;
  if (!GetFileCrc32(path, crc)) {
    return Fail(messages::ChecksumUnavailable);
  }
  std::cout << ChecksumText(crc) << '\n';
  return 0;
}

// Every status but Valid becomes an empty optional, so Run needs one message for whatever made the
// pass unusable.
std::optional<ProtectKey> KeyOf(const std::string& pass) {
  const PassParse parse = ParsePass(pass);
  if (parse.status != PassStatus::Valid) {
    return std::nullopt;
  }
  return ProtectKeyOf(parse.value);
}

// The change alone, as the commands make it: opened exclusively, changed, on disk, closed.
int Report(Result result) {
  switch (result) {
    case Result::TooSmall:
      return Fail(messages::FileTooSmall);
    case Result::AlreadyProtected:
      return Fail(messages::AlreadyProtected);
    case Result::NotProtected:
      return Fail(messages::NotProtected);
    default:
      return 0;
  }
}

int RunProtect(const std::string& path, ProtectKey key) {
  FileStream file = FileStream::OpenExclusive(path);
  // The callback answers true at once: no question or stop holds up what is being timed.
  return Report(ProtectOpenFile(file, key, [] { return true; }));
}

int RunUnprotect(const std::string& path, ProtectKey key) {
  FileStream file = FileStream::OpenExclusive(path);
  return Report(UnprotectOpenFile(
      file, key, [] { return true; }, [] { return true; }));
}

int Usage() {
  return Fail("usage: kestrune-bench crc FILE | protect FILE PASS | unprotect FILE PASS");
}

int Run(int argc, char** argv) {
  // Has to come before argv[1] and argv[2] are read: `kestrune-bench crc` alone has argc 2 and
  // gets the usage.
  if (argc < 3) {
    return Usage();
  }
  const std::string command = argv[1];
  const std::string path = argv[2];
  if (command == "crc" && argc == 3) {
    return RunCrc(path);
  }
  // A crc with a word too many ends here as well: `crc a b` has argc 4, misses the branch above,
  // and its command is neither of these two.
  if ((command != "protect" && command != "unprotect") || argc != 4) {
    return Usage();
  }
  if (!NamesExistingFile(path)) {
    return Fail("no such file: " + path);
  }
  // Parsed before the file is opened, so a malformed pass leaves the file untouched.
  const auto key = KeyOf(argv[3]);
  if (!key) {
    return Fail("the pass must be a decimal number of at most 9223372036854775807");
  }
  return command == "protect" ? RunProtect(path, *key) : RunUnprotect(path, *key);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Exceptions from opening or changing the file arrive here and leave as exit status 1, like a
    // refusal.
    return Run(argc, argv);
  } catch (const std::exception& error) {
    return Fail(ErrorReportText(error));
  }
}
