// The system's texts on Windows come from FormatMessageW, whatever the C++ library would say.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <system_error>
#include <utility>

#include "Errors.h"
#include "FileSystem.h"

namespace kestrune::testing {
namespace {

// The reference text, asked of the system directly in its default language. Inserts stay
// unexpanded because no arguments are passed for them. A failed lookup gives length 0 and so an
// empty string.
std::string FormatMessageText(DWORD code) {
  wchar_t buffer[512] = {};
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, buffer, 512, nullptr);
  // Zeroed, with one byte kept back from the conversion: given an explicit length,
  // WideCharToMultiByte writes no terminator of its own.
  char text[2048] = {};
  ::WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text, sizeof text - 1,
                        nullptr, nullptr);
  return text;
}

std::string Win32Text(DWORD code) {
  return SystemErrorText({static_cast<int>(code), std::system_category()});
}

TEST(SystemErrorTextOnWindows, IsTheSystemsOwnTextWithoutTrailingFullStopOrBlank) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
                           ERROR_DISK_FULL, ERROR_INVALID_NAME}) {
    const std::string text = Win32Text(code);
    ASSERT_FALSE(text.empty()) << code;
    // A search that may start only at position 0 tests for a prefix. An empty text would pass it,
    // and back() needs a character, hence the assertion first.
    EXPECT_EQ(FormatMessageText(code).rfind(text, 0), 0u) << code;
    EXPECT_NE(text.back(), '.') << code;
    EXPECT_NE(text.back(), '\n') << code;
    EXPECT_NE(text.back(), ' ') << code;
  }
}

// Read as an errno value, ERROR_ACCESS_DENIED (5) would be EIO and 13 (ERROR_INVALID_DATA)
// would be EACCES.
TEST(SystemErrorTextOnWindows, NeverTakesAWin32CodeForAnErrnoValue) {
  EXPECT_NE(Win32Text(ERROR_ACCESS_DENIED), std::strerror(ERROR_ACCESS_DENIED));
  EXPECT_NE(Win32Text(ERROR_INVALID_DATA), std::strerror(ERROR_INVALID_DATA));
}

// The generic codes that the program makes itself read in Windows' words, never the C
// library's ("No such file or directory"), wherever the system has words for them (Wine has
// none for some); one that Windows has no code for keeps its own.
TEST(SystemErrorTextOnWindows, GenericCodesReadInTheSystemsWords) {
  const std::pair<std::errc, DWORD> cases[] = {
      {std::errc::no_such_file_or_directory, ERROR_FILE_NOT_FOUND},
      {std::errc::file_exists, ERROR_FILE_EXISTS},
      {std::errc::not_enough_memory, ERROR_NOT_ENOUGH_MEMORY},
      {std::errc::io_error, ERROR_IO_DEVICE},
      {std::errc::file_too_large, ERROR_FILE_TOO_LARGE},
      {std::errc::permission_denied, ERROR_ACCESS_DENIED},
      {std::errc::no_space_on_device, ERROR_DISK_FULL},
      {std::errc::invalid_argument, ERROR_INVALID_PARAMETER},
  };
  for (const auto& [generic, code] : cases) {
    const std::error_code error = std::make_error_code(generic);
    const bool has_words = !FormatMessageText(code).empty();
    EXPECT_EQ(SystemErrorText(error), has_words ? Win32Text(code) : error.message())
        << error.message();
  }
  const std::string missing =
      SystemErrorText(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(missing, Win32Text(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(missing, "No such file or directory");
  EXPECT_NE(SystemErrorText(std::make_error_code(std::errc::is_a_directory)), "");
  EXPECT_EQ(SystemErrorText(std::make_error_code(std::errc::timed_out)),
            std::make_error_code(std::errc::timed_out).message());
}

TEST(SystemErrorTextOnWindows, CodeWithoutTextSaysItsNumber) {
  // 0x2FFFFFFF is 805306367, which still fits a positive int, so the cast in Win32Text keeps the
  // number.
  EXPECT_EQ(Win32Text(0x2FFFFFFF), "Unknown error 805306367");
}

TEST(ErrorsOnWindows, PathErrorsCarryTheSystemsText) {
  // One path comes with forward slashes and the other with backslashes; both messages quote
  // backslashes.
  EXPECT_EQ(
      std::string(FileOpenError("C:/x/y", {ERROR_FILE_NOT_FOUND, std::system_category()}).what()),
      "Cannot open file \"C:\\x\\y\". " + Win32Text(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(std::string(
                FileCreateError("C:\\x\\y", {ERROR_ACCESS_DENIED, std::system_category()}).what()),
            "Cannot create file \"C:\\x\\y\". " + Win32Text(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace kestrune::testing
