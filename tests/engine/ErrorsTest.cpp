#include "Errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kestrune::testing {
namespace {

TEST(ErrorReportText, AppendsFullStopUnlessTextEndsAtOrBelowIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"Stream read error", "Stream read error."},
      {"done.", "done."},
      {"done!", "done!"},
      {"done ", "done "},
      {"(done)", "(done)"},
      {"done,", "done,"},
      {"done-", "done-"},
      {"done/", "done/."},
      {"done0", "done0."},
      {"caf\xc3\xa9", "caf\xc3\xa9."},
  };
  for (const auto& [message, report] : cases) {
    EXPECT_EQ(ErrorReportText(KestruneError(message)), report) << message;
  }
}

TEST(ErrorReportText, TakesAnyStandardException) {
  EXPECT_EQ(ErrorReportText(std::bad_alloc()), "std::bad_alloc.");
}

TEST(SystemErrorText, HasNoTrailingFullStopOrBlank) {
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemErrorText(EAGAIN), "Resource temporarily unavailable");
}

TEST(Errors, StreamErrorsCarryTheirFixedTexts) {
  EXPECT_STREQ(StreamReadError().what(), "Stream read error");
  EXPECT_STREQ(StreamWriteError().what(), "Stream write error");
  EXPECT_STREQ(FileOpenError("/x/y", ENOENT).what(),
               "Cannot open file \"/x/y\". No such file or directory");
  EXPECT_STREQ(FileCreateError("/x/y", EACCES).what(),
               "Cannot create file \"/x/y\". Permission denied");
}

}  // namespace
}  // namespace kestrune::testing
