// The unexpected failures of the engine and the commands. Expected refusals are never
// exceptions; everything thrown on purpose derives from KestruneError, whose message is the
// text that the general error report shows and whose code is the system's error, if any.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kestrune {

class KestruneError : public std::runtime_error {
 public:
  explicit KestruneError(const std::string& message, std::error_code code = {})
      : std::runtime_error(message), code_(code) {}
  const std::error_code& code() const noexcept { return code_; }

 private:
  std::error_code code_;
};

// "Cannot open file "<absolute path>". <system text>"
class FileOpenError : public KestruneError {
 public:
  FileOpenError(const std::string& path, std::error_code code);
};

// "Cannot create file "<absolute path>". <system text>"
class FileCreateError : public KestruneError {
 public:
  FileCreateError(const std::string& path, std::error_code code);
};

// "Stream read error": fewer bytes were read than asked.
class StreamReadError : public KestruneError {
 public:
  explicit StreamReadError(std::error_code code = {});
};

// "Stream write error": fewer bytes were written than asked, or they did not reach the disk.
class StreamWriteError : public KestruneError {
 public:
  explicit StreamWriteError(std::error_code code = {});
};

// Another program opened or changed the file while a command held it. The text says what
// became of the command's own change.
class FileChangedError : public KestruneError {
 public:
  enum class Outcome { NothingWritten, PutBack, NotPutBack };
  FileChangedError(const std::string& path, Outcome outcome);
  Outcome outcome() const noexcept { return outcome_; }

 private:
  Outcome outcome_;
};

// The file was protected, but its checksum file could not be written: "File "<absolute path>"
// is protected, but its checksum file could not be written: " and the cause's text, whose
// code it carries. The protection stays: the report must not read as if it had failed.
class ChecksumFileNotWrittenError : public KestruneError {
 public:
  ChecksumFileNotWrittenError(const std::string& path, const KestruneError& cause);
};

// The text of the general error report: the message with a "." appended, unless it is empty
// or already ends in a character at or below "." (such as ".", "!", ")", "," or a blank).
// Failures that are not the program's own never show their internal text.
std::string ErrorReportText(const std::exception& error);

}  // namespace kestrune
