// The unexpected failures of the engine and the commands. Expected refusals are never
// exceptions; everything thrown on purpose derives from KestruneError, whose message is the
// text that the general error report shows, whose code is the system's error, if any, and
// whose fate tells what became of the file.
#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "Wording.h"

namespace kestrune {

// What became of the file that a failure is about, as its bytes on disk are. StreamChange.h
// says which failure of a change leaves which.
enum class FileFate {
  NothingWritten,  // not a byte was written: a failed open, a refusal, a failure before writing
  PutBack,         // bytes were written, and every one of them is back on disk as it was
  MayBeDamaged,    // bytes were written and not all could be put back, or not known to be
};

// what() is the message in English; wording() is the same message in parts, for a front end
// that shows it in the user's language.
class KestruneError : public std::runtime_error {
 public:
  explicit KestruneError(const std::string& message, std::error_code code = {},
                         FileFate fate = FileFate::NothingWritten);
  explicit KestruneError(Wording wording, std::error_code code = {},
                         FileFate fate = FileFate::NothingWritten);
  const std::error_code& code() const noexcept { return code_; }
  FileFate fate() const noexcept { return fate_; }
  const Wording& wording() const noexcept { return *wording_; }

 private:
  std::error_code code_;
  FileFate fate_;
  std::shared_ptr<const Wording> wording_;  // shared, so that copying the error cannot throw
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

// "Stream read error", then ": <system text>" when the system gave a reason. Given a fate
// (a read of a change), what became of the file follows: "... Nothing was written to the file".
class StreamReadError : public KestruneError {
 public:
  explicit StreamReadError(std::error_code code = {});
  StreamReadError(std::error_code code, FileFate fate);
};

// "Stream write error", then ": <system text>" when the system gave a reason: fewer bytes were
// written than asked, or they did not reach the disk. Given a fate, what became of the file
// follows: "Stream write error: No space left on device. What was written has been put back".
class StreamWriteError : public KestruneError {
 public:
  explicit StreamWriteError(std::error_code code = {});
  StreamWriteError(std::error_code code, FileFate fate);
};

// "Another program opened or changed file "<absolute path>"", then what became of the
// command's own change: ". Nothing was written to it", or " while it was written. " and
// whether what was written has been put back.
class FileChangedError : public KestruneError {
 public:
  FileChangedError(const std::string& path, FileFate fate);
};

// "Another program moved or replaced file "<absolute path>"": the name no longer names the
// file that the command opened. Then what became of that file, in FileChangedError's words.
class FileMovedError : public KestruneError {
 public:
  FileMovedError(const std::string& path, FileFate fate);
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
// Failures that are not the program's own never show their internal text. Every source is
// translated by `translation`; in English without one.
std::string ErrorReportText(const std::exception& error, const Translation& translation = nullptr);

}  // namespace kestrune
