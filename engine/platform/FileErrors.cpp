// What the program's own file errors say, and the trimming of every system text, shared by
// both systems' sources.
#include "FileErrors.h"

#include "FileSystem.h"

// Marks a text for the translation tools, as engine/Wording.h does above the platform layer:
// the window shows these reasons in the user's language where it has them.
#define KESTRUNE_TEXT(context, text) text

namespace kestrune {
namespace {

class FileErrorCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "kestrune.file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::InUse:
        // The words Windows uses for the same refusal.
        return KESTRUNE_TEXT(
            "Kestrune",
            "The process cannot access the file because it is being used by another process");
      case FileError::ChangedByAnotherProgram:
        return KESTRUNE_TEXT("Kestrune", "Another program opened or changed the file");
      case FileError::MovedOrReplaced:
        return KESTRUNE_TEXT("Kestrune", "Another program moved or replaced the file");
      case FileError::NotRegularFile:
        return KESTRUNE_TEXT("Kestrune", "Not a regular file");
      case FileError::HasOtherNames:
        return KESTRUNE_TEXT("Kestrune",
                             "The file has other names (hard links), which would change with it");
      case FileError::OwnedByAnotherUser:
        return KESTRUNE_TEXT("Kestrune", "The file belongs to another user");
    }
    return "Unknown file error";
  }
};

}  // namespace

const std::error_category& FileErrorCategory() noexcept {
  // Categories compare by address, so every code must refer to this one object; it is built on the
  // first call, which the language makes safe between threads.
  static const FileErrorCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileError error) noexcept {
  return {static_cast<int>(error), FileErrorCategory()};
}

// Cuts blanks, line ends and full stops off the end only: "Access is denied.\r\n" becomes "Access
// is denied". Text made of nothing else comes back empty, and the empty check must come first
// because back() needs a character.
std::string TrimErrorText(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace kestrune
