#include "Errors.h"

#include <new>

#include "FileSystem.h"
#include "SystemErrorText.h"

namespace kestrune {
namespace {

// A file's name and the system's reason, in a sentence made from `source`: "... \"%1\". %2".
Wording PathMessage(const char* source, const std::string& path, const std::error_code& code) {
  return std::move(Wording(source).With(DisplayPath(path)).WithReason(SystemErrorText(code)));
}

// What became of the file, as the last sentence of a message; `it` names the file as "it"
// rather than "the file".
Wording FateSentence(FileFate fate, bool it) {
  switch (fate) {
    case FileFate::NothingWritten:
      return Wording(it ? KESTRUNE_TEXT("Kestrune", "Nothing was written to it")
                        : KESTRUNE_TEXT("Kestrune", "Nothing was written to the file"));
    case FileFate::PutBack:
      return Wording(KESTRUNE_TEXT("Kestrune", "What was written has been put back"));
    case FileFate::MayBeDamaged:
      break;
  }
  return Wording(KESTRUNE_TEXT("Kestrune",
                               "What was written could not be wholly put back: the file may be "
                               "damaged, restore it from your copy"));
}

// The sources of a stream's error: without a reason, with one, and each followed by what
// became of the file.
struct StreamSources {
  const char* plain;
  const char* with_reason;
  const char* plain_then_fate;
  const char* with_reason_then_fate;
};

constexpr StreamSources kReadSources{
    KESTRUNE_TEXT("Kestrune", "Stream read error"),
    KESTRUNE_TEXT("Kestrune", "Stream read error: %1"),
    KESTRUNE_TEXT("Kestrune", "Stream read error. %1"),
    KESTRUNE_TEXT("Kestrune", "Stream read error: %1. %2"),
};
constexpr StreamSources kWriteSources{
    KESTRUNE_TEXT("Kestrune", "Stream write error"),
    KESTRUNE_TEXT("Kestrune", "Stream write error: %1"),
    KESTRUNE_TEXT("Kestrune", "Stream write error. %1"),
    KESTRUNE_TEXT("Kestrune", "Stream write error: %1. %2"),
};

Wording StreamMessage(const StreamSources& sources, const std::error_code& code) {
  if (!code) {
    return Wording(sources.plain);
  }
  return std::move(Wording(sources.with_reason).WithReason(SystemErrorText(code)));
}

Wording StreamMessage(const StreamSources& sources, const std::error_code& code, FileFate fate) {
  if (!code) {
    return std::move(Wording(sources.plain_then_fate).With(FateSentence(fate, false)));
  }
  return std::move(Wording(sources.with_reason_then_fate)
                       .WithReason(SystemErrorText(code))
                       .With(FateSentence(fate, false)));
}

// "Another program <did> file "<path>"", and what became of the change: the sources for a
// failure before the first write and for one after it.
Wording AnotherProgramMessage(const char* before_writing, const char* while_written,
                              const std::string& path, FileFate fate) {
  const char* source = fate == FileFate::NothingWritten ? before_writing : while_written;
  return std::move(Wording(source).With(DisplayPath(path)).With(FateSentence(fate, true)));
}

// Only the program's own errors carry a text meant for the user; a standard library's what()
// is a name or an assertion.
Wording ReportedMessage(const std::exception& error) {
  if (const auto* own = dynamic_cast<const KestruneError*>(&error)) {
    return own->wording();
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return Wording(KESTRUNE_TEXT("Kestrune", "Out of memory"));
  }
  return Wording(KESTRUNE_TEXT("Kestrune", "An unexpected failure ended the command"));
}

}  // namespace

KestruneError::KestruneError(const std::string& message, std::error_code code, FileFate fate)
    : KestruneError(std::move(Wording("%1").With(message)), code, fate) {}

KestruneError::KestruneError(Wording wording, std::error_code code, FileFate fate)
    : std::runtime_error(wording.Text()),
      code_(code),
      fate_(fate),
      wording_(std::make_shared<const Wording>(std::move(wording))) {}

FileOpenError::FileOpenError(const std::string& path, std::error_code code)
    : KestruneError(
          PathMessage(KESTRUNE_TEXT("Kestrune", "Cannot open file \"%1\". %2"), path, code), code) {
}

FileCreateError::FileCreateError(const std::string& path, std::error_code code)
    : KestruneError(
          PathMessage(KESTRUNE_TEXT("Kestrune", "Cannot create file \"%1\". %2"), path, code),
          code) {}

StreamReadError::StreamReadError(std::error_code code)
    : KestruneError(StreamMessage(kReadSources, code), code) {}

StreamReadError::StreamReadError(std::error_code code, FileFate fate)
    : KestruneError(StreamMessage(kReadSources, code, fate), code, fate) {}

StreamWriteError::StreamWriteError(std::error_code code)
    : KestruneError(StreamMessage(kWriteSources, code), code) {}

StreamWriteError::StreamWriteError(std::error_code code, FileFate fate)
    : KestruneError(StreamMessage(kWriteSources, code, fate), code, fate) {}

FileChangedError::FileChangedError(const std::string& path, FileFate fate)
    : KestruneError(
          AnotherProgramMessage(
              KESTRUNE_TEXT("Kestrune", "Another program opened or changed file \"%1\". %2"),
              KESTRUNE_TEXT("Kestrune",
                            "Another program opened or changed file \"%1\" while it was "
                            "written. %2"),
              path, fate),
          FileError::ChangedByAnotherProgram, fate) {}

FileMovedError::FileMovedError(const std::string& path, FileFate fate)
    : KestruneError(
          AnotherProgramMessage(
              KESTRUNE_TEXT("Kestrune", "Another program moved or replaced file \"%1\". %2"),
              KESTRUNE_TEXT("Kestrune",
                            "Another program moved or replaced file \"%1\" while it was "
                            "written. %2"),
              path, fate),
          FileError::MovedOrReplaced, fate) {}

ChecksumFileNotWrittenError::ChecksumFileNotWrittenError(const std::string& path,
                                                         const KestruneError& cause)
    : KestruneError(std::move(Wording(KESTRUNE_TEXT("Kestrune",
                                                    "File \"%1\" is protected, but its checksum "
                                                    "file could not be written: %2"))
                                  .With(DisplayPath(path))
                                  .With(cause.wording())),
                    cause.code()) {}

std::string ErrorReportText(const std::exception& error, const Translation& translation) {
  std::string text = ReportedMessage(error).Text(translation);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace kestrune
