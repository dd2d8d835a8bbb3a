// errno's texts.
#include <gtest/gtest.h>

#include <cerrno>
#include <utility>

#include "Errors.h"
#include "FileSystem.h"

namespace kestrune::testing {
namespace {

// Pins the English texts that Linux gives for errno values and the sentences built around them.
// The tests go from the inside out: the bare system text, then that text behind a path in an
// error's what(), then the whole report, which adds what became of the file. They compare whole
// strings, so a change of wording in the engine has to be repeated here.
TEST(SystemErrorText, HasNoTrailingFullStopOrBlank) {
  EXPECT_EQ(SystemErrorText({ENOENT, std::system_category()}), "No such file or directory");
  EXPECT_EQ(SystemErrorText({EAGAIN, std::system_category()}), "Resource temporarily unavailable");
}

TEST(Errors, PathErrorsCarryErrnoText) {
  EXPECT_STREQ(FileOpenError("/x/y", {ENOENT, std::system_category()}).what(),
               "Cannot open file \"/x/y\". No such file or directory");
  EXPECT_STREQ(FileCreateError("/x/y", {EACCES, std::system_category()}).what(),
               "Cannot create file \"/x/y\". Permission denied");
}

// Each failed change says what the system said and what became of the file, in one of three
// ways; the fate is carried as well, for the front ends.
TEST(Errors, FailedChangesSayTheReasonAndWhatBecameOfTheFile) {
  const std::error_code full{ENOSPC, std::system_category()};
  const std::error_code io{EIO, std::system_category()};
  const std::error_code read_only{EROFS, std::system_category()};
  const std::string damaged =
      "What was written could not be wholly put back: the file may be damaged, restore it from "
      "your copy.";
  // Each error is stored by value as a plain KestruneError, so its text and its fate have to live
  // in that base and not in the type that made it.
  const std::pair<KestruneError, std::string> cases[] = {
      {StreamWriteError(full, FileFate::NothingWritten),
       "Stream write error: No space left on device. Nothing was written to the file."},
      {StreamWriteError(io, FileFate::PutBack),
       "Stream write error: Input/output error. What was written has been put back."},
      {StreamWriteError(read_only, FileFate::MayBeDamaged),
       "Stream write error: Read-only file system. " + damaged},
      {StreamReadError(io, FileFate::NothingWritten),
       "Stream read error: Input/output error. Nothing was written to the file."},
      {StreamReadError(io, FileFate::PutBack),
       "Stream read error: Input/output error. What was written has been put back."},
      {FileChangedError("/x/é", FileFate::NothingWritten),
       "Another program opened or changed file \"/x/é\". Nothing was written to it."},
      {FileChangedError("/x/é", FileFate::PutBack),
       "Another program opened or changed file \"/x/é\" while it was written. What was written "
       "has been put back."},
      {FileChangedError("/x/é", FileFate::MayBeDamaged),
       "Another program opened or changed file \"/x/é\" while it was written. " + damaged},
      {FileMovedError("/x/日本", FileFate::NothingWritten),
       "Another program moved or replaced file \"/x/日本\". Nothing was written to it."},
      {FileMovedError("/x/日本", FileFate::PutBack),
       "Another program moved or replaced file \"/x/日本\" while it was written. What was "
       "written has been put back."},
      {FileMovedError("/x/日本", FileFate::MayBeDamaged),
       "Another program moved or replaced file \"/x/日本\" while it was written. " + damaged},
  };
  // The report is the reason, a full stop and the fate: EIO with PutBack gives "Stream write
  // error: Input/output error", then ". ", then "What was written has been put back."
  for (const auto& [error, report] : cases) {
    EXPECT_EQ(ErrorReportText(error), report);
  }
  EXPECT_EQ(StreamWriteError(io, FileFate::MayBeDamaged).fate(), FileFate::MayBeDamaged);
  EXPECT_EQ(FileMovedError("/x", FileFate::PutBack).fate(), FileFate::PutBack);
  // An open that fails is given no fate and carries NothingWritten, as no writing can have begun.
  EXPECT_EQ(FileOpenError("/x", io).fate(), FileFate::NothingWritten);
  // what() stops at the system's reason; the sentence on the file comes from ErrorReportText.
  EXPECT_EQ(StreamWriteError(io).what(), std::string("Stream write error: Input/output error"));
}

}  // namespace
}  // namespace kestrune::testing
