/*
 * Pins the wording a failure ends up with. The message of a KestruneError is passed on, with a
 * full stop added where its last character calls for one, while other exceptions give way to fixed
 * sentences. Stream errors and FileError::InUse carry fixed texts as well.
 */
#include "Errors.h"
#include "FileSystem.h"

#include <gtest/gtest.h>

namespace kestrune::testing {
namespace {

// The cases mark a boundary at '.' (0x2E): "done-" (0x2D) stays as it is, "done/" (0x2F) gains a
// stop. The last byte of "caf\xc3\xa9" is above 0x7F and must compare as unsigned; as a negative
// char it would count as below.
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

TEST(ErrorReportText, NeverShowsTheInternalTextOfOtherFailures) {
  EXPECT_EQ(ErrorReportText(std::bad_alloc()), "Out of memory.");
  EXPECT_EQ(ErrorReportText(std::logic_error("StreamChange::Stage: old bytes do not match")),
            "An unexpected failure ended the command.");
}

TEST(Errors, StreamErrorsCarryTheirFixedTexts) {
  EXPECT_STREQ(StreamReadError().what(), "Stream read error");
  EXPECT_STREQ(StreamWriteError().what(), "Stream write error");
}

TEST(SystemErrorText, SaysInPlainWordsThatAnotherProgramUsesTheFile) {
  EXPECT_EQ(SystemErrorText(FileError::InUse),
            "The process cannot access the file because it is being used by another process");
}

}  // namespace
}  // namespace kestrune::testing
