#include "Wording.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Errors.h"

namespace kestrune::testing {
namespace {

// A translation of a few sources, as the window's would be; anything else comes back as it is.
std::string Translated(const char* source) {
  static const std::map<std::string, std::string> table = {
      {"Cannot open file \"%1\". %2", "%2: «%1» ne s'ouvre pas"},
      {"Stream write error: %1. %2", "Schreibfehler: %1. %2"},
      {"What was written has been put back", "Alles Geschriebene wurde rückgängig gemacht"},
      {"Not a regular file", "Keine reguläre Datei"},
  };
  const auto found = table.find(source);
  return found == table.end() ? std::string(source) : found->second;
}

// A name with "%2" in it stays as it is: the parts are filled in one pass.
TEST(Wording, FillsEachPlaceOnceAndLeavesPartsAsTheyAre) {
  Wording wording("Cannot open file \"%1\". %2");
  wording.With("/tmp/100%2 done").WithReason("No such file or directory");
  EXPECT_EQ(wording.Text(), "Cannot open file \"/tmp/100%2 done\". No such file or directory");
  EXPECT_EQ(wording.Text(Translated),
            "No such file or directory: «/tmp/100%2 done» ne s'ouvre pas");
  EXPECT_EQ(Wording("100% sure, %3 missing").With("x").Text(), "100% sure, %3 missing");
}

// The program's own reasons and the inner sentences are translated; a path never is.
TEST(Wording, TranslatesReasonsAndInnerWordingsButNotThePartsAsTheyAre) {
  Wording wording("Stream write error: %1. %2");
  wording.WithReason("Not a regular file").With(Wording("What was written has been put back"));
  EXPECT_EQ(wording.Text(Translated),
            "Schreibfehler: Keine reguläre Datei. Alles Geschriebene wurde rückgängig gemacht");
  EXPECT_EQ(Wording("%1").With("Not a regular file").Text(Translated), "Not a regular file");
}

// The English of every error is what it was, what() and the wording alike.
TEST(Wording, ErrorsKeepTheirEnglishInWhatAndWording) {
  const StreamWriteError error(std::make_error_code(std::errc::no_space_on_device),
                               FileFate::PutBack);
  EXPECT_EQ(std::string(error.what()), error.wording().Text());
  // The system's reason stays in the system's words: "No space left on device" on Linux,
  // "Disk full" or the like on Windows.
  const std::string english = error.what();
  const std::string head = "Stream write error: ";
  const std::string reason = english.substr(head.size(), english.find(". What") - head.size());
  EXPECT_EQ(ErrorReportText(error, Translated),
            "Schreibfehler: " + reason + ". Alles Geschriebene wurde rückgängig gemacht.");
}

}  // namespace
}  // namespace kestrune::testing
