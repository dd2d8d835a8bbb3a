#include "Errors.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace kestrune {
namespace {

std::string AbsolutePath(const std::string& path) {
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? path : absolute.string();
}

std::string PathMessage(const char* what, const std::string& path, int error_number) {
  return std::string(what) + " \"" + AbsolutePath(path) + "\". " + SystemErrorText(error_number);
}

}  // namespace

FileOpenError::FileOpenError(const std::string& path, int error_number)
    : KestruneError(PathMessage("Cannot open file", path, error_number)),
      error_number_(error_number) {}

FileCreateError::FileCreateError(const std::string& path, int error_number)
    : KestruneError(PathMessage("Cannot create file", path, error_number)),
      error_number_(error_number) {}

StreamReadError::StreamReadError() : KestruneError("Stream read error") {}

StreamWriteError::StreamWriteError() : KestruneError("Stream write error") {}

std::string SystemErrorText(int error_number) {
  std::string text = std::generic_category().message(error_number);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

std::string ErrorReportText(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace kestrune
