/*
 * Composes the texts of the engine's exceptions and turns a caught exception into the words shown
 * to the user. Each constructor builds its whole message before the base class stores it, using
 * helpers that join the path, the system's text and the file's fate. The messages carry no closing
 * full stop, so one can be embedded in another; ErrorReportText adds it at the very end.
 */
#include "Errors.h"

#include <new>

#include "FileSystem.h"

namespace kestrune {
namespace {

std::string PathMessage(const char* what, const std::string& path, const std::error_code& code) {
  return std::string(what) + " \"" + DisplayPath(path) + "\". " + SystemErrorText(code);
}

// What became of the file, as the last sentence of a message; `it` names the file.
std::string FateSentence(FileFate fate, const char* it) {
  switch (fate) {
    case FileFate::NothingWritten:
      return std::string("Nothing was written to ") + it;
    case FileFate::PutBack:
      return "What was written has been put back";
    case FileFate::MayBeDamaged:
      break;
  }
  // MayBeDamaged breaks out to here, as would a value outside the enum, so an unknown fate is
  // reported as possible damage and not as success.
  return "What was written could not be wholly put back: the file may be damaged, restore it "
         "from your copy";
}

// A code of value 0 tests false, and then the text is `what` alone, with no dangling colon.
std::string StreamMessage(const char* what, const std::error_code& code) {
  return code ? std::string(what) + ": " + SystemErrorText(code) : std::string(what);
}

std::string StreamMessage(const char* what, const std::error_code& code, FileFate fate) {
  return StreamMessage(what, code) + ". " + FateSentence(fate, "the file");
}

// "Another program <did> file "<path>"", and what became of the change.
std::string AnotherProgramMessage(const char* did, const std::string& path, FileFate fate) {
  // Without its closing stop, since the two endings differ: a stop and the fate when nothing was
  // written, otherwise "while it was written" first.
  const std::string opened =
      std::string("Another program ") + did + " file \"" + DisplayPath(path) + "\"";
  if (fate == FileFate::NothingWritten) {
    return opened + ". " + FateSentence(fate, "it");
  }
  return opened + " while it was written. " + FateSentence(fate, "it");
}

// Only the program's own errors carry a text meant for the user; a standard library's what()
// is a name or an assertion.
std::string ReportedMessage(const std::exception& error) {
  // Tested by dynamic type, so every class derived from KestruneError passes its own text through.
  if (dynamic_cast<const KestruneError*>(&error) != nullptr) {
    return error.what();
  }
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
    return "Out of memory";
  }
  return "An unexpected failure ended the command";
}

}  // namespace

FileOpenError::FileOpenError(const std::string& path, std::error_code code)
    : KestruneError(PathMessage("Cannot open file", path, code), code) {}

FileCreateError::FileCreateError(const std::string& path, std::error_code code)
    : KestruneError(PathMessage("Cannot create file", path, code), code) {}

StreamReadError::StreamReadError(std::error_code code)
    : KestruneError(StreamMessage("Stream read error", code), code) {}

StreamReadError::StreamReadError(std::error_code code, FileFate fate)
    : KestruneError(StreamMessage("Stream read error", code, fate), code, fate) {}

StreamWriteError::StreamWriteError(std::error_code code)
    : KestruneError(StreamMessage("Stream write error", code), code) {}

StreamWriteError::StreamWriteError(std::error_code code, FileFate fate)
    : KestruneError(StreamMessage("Stream write error", code, fate), code, fate) {}

FileChangedError::FileChangedError(const std::string& path, FileFate fate)
    : KestruneError(AnotherProgramMessage("opened or changed", path, fate),
                    FileError::ChangedByAnotherProgram, fate) {}

FileMovedError::FileMovedError(const std::string& path, FileFate fate)
    : KestruneError(AnotherProgramMessage("moved or replaced", path, fate),
                    FileError::MovedOrReplaced, fate) {}

// The cause's whole message follows the colon, so its own path appears too when it has one. The
// code is the cause's, which lets callers test the system's reason here as well.
ChecksumFileNotWrittenError::ChecksumFileNotWrittenError(const std::string& path,
                                                         const KestruneError& cause)
    : KestruneError(
          "File \"" + DisplayPath(path) +
              "\" is protected, but its checksum file could not be written: " + cause.what(),
          cause.code()) {}

std::string ErrorReportText(const std::exception& error) {
  std::string text = ReportedMessage(error);
  // The cast matters where char is signed: a UTF-8 byte such as 0xA9 would be negative there,
  // compare below '.', and leave the sentence without its stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  return text;
}

}  // namespace kestrune
