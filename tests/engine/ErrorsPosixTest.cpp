// errno's texts.
#include <gtest/gtest.h>

#include <cerrno>

#include "Errors.h"
#include "FileSystem.h"

namespace kestrune::testing {
namespace {

// Checks errno's texts word for word, first bare and then behind the quoted path of an open or
// create error.
TEST(SystemErrorText, HasNoTrailingFullStopOrBlank) {
  EXPECT_EQ(SystemErrorText({ENOENT, std::system_category()}), "No such file or directory");
  EXPECT_EQ(SystemErrorText({EAGAIN, std::system_category()}), "Resource temporarily unavailable");
}

// The path and the reason are joined by a full stop, with none after the reason.
TEST(Errors, PathErrorsCarryErrnoText) {
  EXPECT_STREQ(FileOpenError("/x/y", {ENOENT, std::system_category()}).what(),
               "Cannot open file \"/x/y\". No such file or directory");
  EXPECT_STREQ(FileCreateError("/x/y", {EACCES, std::system_category()}).what(),
               "Cannot create file \"/x/y\". Permission denied");
}

}  // namespace
}  // namespace kestrune::testing
