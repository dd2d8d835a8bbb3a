#include "Errors.h"

#include <new>

#include "FileSystem.h"

namespace kestrune {
namespace {

std::string PathMessage(const char* what, const std::string& path, const std::error_code& code) {
  return std::string(what) + " \"" + DisplayPath(path) + "\". " + SystemErrorText(code);
}

std::string ChangedMessage(const std::string& path, FileChangedError::Outcome outcome) {
  const std::string opened = "Another program opened or changed file \"" + DisplayPath(path) + "\"";
  switch (outcome) {
    case FileChangedError::Outcome::NothingWritten:
      return opened + ". Nothing was written to it";
    case FileChangedError::Outcome::PutBack:
      return opened + " while it was written. What was written has been put back";
    case FileChangedError::Outcome::NotPutBack:
      break;
  }
  return opened + " while it was written. What was written could not be put back";
}

// Only the program's own errors carry a text meant for the user; a standard library's what()
// is a name or an assertion.
std::string ReportedMessage(const std::exception& error) {
  if (dynamic_cast<const KestruneError*>(&error) != nullptr) {
    return error.what();
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return "Out of memory";
  }
  return "An unexpected failure ended the command";
}

}  // namespace

FileOpenError::FileOpenError(const std::string& path, std::error_code code)
    : KestruneError(PathMessage("Cannot open file", path, code), code) {}

FileCreateError::FileCreateError(const std::string& path, std::error_code code)
    : KestruneError(PathMessage("Cannot create file", path, code), code) {}

StreamReadError::StreamReadError(std::error_code code) : KestruneError("Stream read error", code) {}

StreamWriteError::StreamWriteError(std::error_code code)
    : KestruneError("Stream write error", code) {}

FileChangedError::FileChangedError(const std::string& path, Outcome outcome)
    : KestruneError(ChangedMessage(path, outcome), FileError::ChangedByAnotherProgram),
      outcome_(outcome) {}

ChecksumFileNotWrittenError::ChecksumFileNotWrittenError(const std::string& path,
                                                         const KestruneError& cause)
    : KestruneError(
          "File \"" + DisplayPath(path) +
              "\" is protected, but its checksum file could not be written: " + cause.what(),
          cause.code()) {}

std::string ErrorReportText(const std::exception& error) {
  std::string text = ReportedMessage(error);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace kestrune
