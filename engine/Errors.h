// The unexpected failures of the engine and the commands. Expected refusals are
// never exceptions; everything thrown on purpose derives from KestruneError, whose
// message is the text that the general error report shows.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace kestrune {

class KestruneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Cannot open file "<absolute path>". <system text>"
class FileOpenError : public KestruneError {
 public:
  FileOpenError(const std::string& path, int error_number);
  int error_number() const noexcept { return error_number_; }

 private:
  int error_number_;
};

// "Cannot create file "<absolute path>". <system text>"
class FileCreateError : public KestruneError {
 public:
  FileCreateError(const std::string& path, int error_number);
  int error_number() const noexcept { return error_number_; }

 private:
  int error_number_;
};

// "Stream read error": fewer bytes were read than asked.
class StreamReadError : public KestruneError {
 public:
  StreamReadError();
};

// "Stream write error": fewer bytes were written than asked, or they did not reach the disk.
class StreamWriteError : public KestruneError {
 public:
  StreamWriteError();
};

// The system's text for an error number, without trailing blanks, line breaks and full stops.
std::string SystemErrorText(int error_number);

// The text of the general error report: the message with a "." appended, unless it is empty
// or already ends in a character at or below "." (such as ".", "!", ")", "," or a blank).
std::string ErrorReportText(const std::exception& error);

}  // namespace kestrune
