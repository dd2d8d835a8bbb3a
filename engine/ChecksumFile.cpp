#include "ChecksumFile.h"

#include <algorithm>
#include <limits>
#include <random>
#include <utility>

#include "Errors.h"
#include "FileRemoval.h"
#include "FileSystem.h"
#include "Layout.h"

namespace kestrune {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kTemporaryLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTemporaryLetterCount = 8;
constexpr std::string_view kFirstTemporaryLetters = "kestrune";
static_assert(kFirstTemporaryLetters.size() == kTemporaryLetterCount);
// Two checksum texts of at most 11 characters, each with its CR LF: all that SaveLines writes.
constexpr std::int64_t kLongestRecord = 2 * (11 + 2);

// Whether `path` names the very file that is open.
bool StillNamesOpenFile(const std::string& path, const NativeFile& file) {
  FileId opened;
  return !file.Id(opened) && IdOfPath(path) == opened;
}

bool IsNameTaken(const std::error_code& error) {
  return error == std::errc::file_exists || error == FileError::MovedOrReplaced;
}

// The first name tried is always the same, so that the next command finds what a crash left
// by one look at one name, never by listing a folder that may hold thousands of files. Only
// when that name is taken (another program writes the same checksum file, or something not
// Kestrune's has it) are random letters tried; creating with O_EXCL makes the fixed name no
// weaker than a random one: an existing file or link is never followed.
std::string TemporaryNameBeside(const std::string& path, int attempt) {
  std::string name = path + std::string(kTemporaryMark);
  if (attempt == 0) {
    return name + std::string(kFirstTemporaryLetters);
  }
  std::random_device random;
  for (std::size_t i = 0; i < kTemporaryLetterCount; ++i) {
    name += kTemporaryLetters[random() % kTemporaryLetters.size()];
  }
  return name;
}

// The temporary beside the checksum file: removed when it goes out of scope, on every path,
// unless it was moved to the checksum file's name.
class Temporary {
 public:
  Temporary() = default;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    file.Close();
    if (!name.empty()) {
      RemoveFileIfPossible(name);
    }
  }
  void Moved() noexcept { name.clear(); }

  std::string name;
  NativeFile file;
};

// A fresh name: an existing file or link is never followed or overwritten. `error` tells why
// none could be made.
void CreateTemporaryBeside(const std::string& path, Temporary& temporary, std::error_code& error) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = TemporaryNameBeside(path, attempt);
    error = NativeFile::CreateNew(name, temporary.file);
    if (!error) {
      temporary.name = name;
      return;
    }
    if (error != std::errc::file_exists) {
      return;
    }
  }
}

std::error_code WriteWhole(NativeFile& file, std::string_view content) {
  std::size_t done = 0;
  return file.WriteAt(0, content.data(), content.size(), done);  // fails unless all moved
}

// At most `limit` bytes from the start; `more` tells whether the file goes on past them.
std::string ReadHead(const NativeFile& file, std::int64_t limit, bool& more,
                     std::error_code& error) {
  std::string content(static_cast<std::size_t>(limit) + 1, '\0');
  std::size_t done = 0;
  error = file.ReadAt(0, content.data(), content.size(), done);
  more = done > static_cast<std::size_t>(limit);
  content.resize(std::min(done, static_cast<std::size_t>(limit)));
  return content;
}

// The replaced file's permissions, from the file itself, once it is known to be the one read.
std::error_code TakeAccessOfReplaced(NativeFile& file, const std::string& path,
                                     const FileId& replacing) {
  NativeFile replaced;
  const std::error_code error = NativeFile::Open(path, OpenMode::Read, replaced);
  FileId id;
  if (error == std::errc::no_such_file_or_directory ||
      (!error && (replaced.Id(id) || id != replacing))) {
    return FileError::MovedOrReplaced;
  }
  return error ? error : file.TakeAccessOf(replaced);
}

// The new content beside the file, on disk, then moved to its name: the name holds either
// what it held or the new lines. `created` tells whether the temporary file could be made at
// all.
std::error_code WriteBesideAndMove(const std::string& path, std::string_view content,
                                   const std::optional<FileId>& replacing, bool& created) {
  Temporary temporary;
  std::error_code error;
  CreateTemporaryBeside(path, temporary, error);
  created = temporary.file.IsOpen();
  if (!created) {
    return error;
  }
  if (replacing) {
    error = TakeAccessOfReplaced(temporary.file, path, *replacing);
  }
  if (!error) {
    error = WriteWhole(temporary.file, content);
  }
  if (!error) {
    error = temporary.file.Sync();
  }
  if (const std::error_code closed = temporary.file.Close(); !error) {
    error = closed;
  }
  if (!error) {
    error = replacing ? ReplaceSameFile(temporary.name, path, *replacing)
                      : MoveToFreeName(temporary.name, path);
  }
  if (!error) {
    temporary.Moved();
  }
  return error;
}

// Writes the content into a file just created, which is removed again if that fails: an
// empty checksum file would never match.
std::error_code WriteNew(NativeFile file, const std::string& path, std::string_view content) {
  std::error_code error = WriteWhole(file, content);
  if (!error) {
    error = file.Sync();
  }
  if (error) {
    file.Close();
    RemoveFileIfPossible(path);
  }
  return error;
}

// Where the folder takes no new file (read-only or immutable, or the temporary name too long)
// the file itself may still be writable: replace its content in place, and put the old one
// back if that fails. Only the user's own file with no other name is rewritten: through a
// hard link, or into a file that another user planted in a shared folder, the checksum would
// land in a file that is not the checksum file. The file is looked at again once open, through
// its descriptor, and must still be the one read there: a name swapped meanwhile, and back,
// does not lead the write elsewhere.
std::error_code ReplaceInPlace(const std::string& path, std::string_view content,
                               const std::optional<FileId>& replacing) {
  std::error_code error;
  if (!replacing) {
    NativeFile created;
    error = NativeFile::CreateNew(path, created);
    return error ? error : WriteNew(std::move(created), path, content);
  }
  error = MayRewriteInPlace(path);
  if (error == std::errc::no_such_file_or_directory) {
    return FileError::MovedOrReplaced;
  }
  if (error) {
    return error;
  }
  // Never created here: a name that is gone by now is another program's doing.
  NativeFile file;
  error = NativeFile::Open(path, OpenMode::SharedReadWrite, file);
  if (error == std::errc::no_such_file_or_directory) {
    return FileError::MovedOrReplaced;
  }
  if (!error) {
    error = file.MayRewrite();
  }
  FileId opened;
  if (!error && (!StillNamesOpenFile(path, file) || file.Id(opened) || opened != *replacing)) {
    error = FileError::MovedOrReplaced;
  }
  if (error) {
    return error;
  }
  bool more = false;
  const std::string old_content = ReadHead(file, ChecksumFileReadLimit, more, error);
  if (error) {
    return error;
  }
  if (more) {
    return std::make_error_code(std::errc::file_too_large);  // its content could not be put back
  }
  const auto rewrite = [&file](std::string_view text) {
    std::error_code failure = WriteWhole(file, text);
    if (!failure) {
      failure = file.Truncate(static_cast<std::int64_t>(text.size()));
    }
    return failure ? failure : file.Sync();
  };
  error = rewrite(content);
  if (error) {
    (void)rewrite(old_content);
  }
  return error;
}

// What SaveLines writes, and what a crash may leave of it: nothing, or whole checksum lines.
bool HoldsOnlyChecksumLines(std::string_view content) {
  for (int lines = 0; !content.empty(); ++lines) {
    const std::size_t end = content.find("\r\n");
    if (lines == 2 || end == std::string_view::npos || !IsChecksumText(content.substr(0, end))) {
      return false;
    }
    content.remove_prefix(end + 2);
  }
  return true;
}

// A temporary that SaveLines is writing now is held (locked on Linux, share mode 0 on
// Windows): the exclusive open fails and it is passed over.
void RemoveIfLeftTemporary(const std::string& name) {
  if (MayRewriteInPlace(name)) {
    return;  // a link, a folder, another user's, or a file with other names
  }
  NativeFile file;
  std::error_code error = NativeFile::Open(name, OpenMode::Exclusive, file);
  if (error || file.MayRewrite()) {
    return;
  }
  bool more = false;
  const std::string content = ReadHead(file, kLongestRecord, more, error);
  FileId id;
  if (error || more || !HoldsOnlyChecksumLines(content) || file.Id(id)) {
    return;
  }
  file.Close();
  (void)RemoveSameFile(name, id);
}

}  // namespace

std::string ChecksumText(std::uint32_t crc) {
  return std::to_string(static_cast<std::int32_t>(crc));
}

std::string ChecksumFileName(const std::string& path) {
  return path + std::string(ChecksumFileSuffix);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

std::vector<std::string> SplitHead(std::string_view head, bool goes_on) {
  const std::size_t zero = head.find('\0');
  if (goes_on && zero == std::string_view::npos) {
    const std::size_t last_break = head.find_last_of("\r\n");
    head = head.substr(0, last_break == std::string_view::npos ? 0 : last_break + 1);
  }
  return SplitLines(head);
}

SaveResult SaveLines(const std::string& path, const std::vector<std::string>& lines,
                     const std::optional<FileId>& replacing) {
  const std::string content = JoinLines(lines);
  const ChangeInProgress holding_signals;
  bool created = false;
  std::error_code error = WriteBesideAndMove(path, content, replacing, created);
  if (!created) {
    error = ReplaceInPlace(path, content, replacing);
  }
  if (IsNameTaken(error)) {
    return SaveResult::NameTaken;
  }
  if (error) {
    throw FileCreateError(path, error);
  }
  return SaveResult::Saved;
}

RemoveResult RemoveLines(const std::string& path, const FileId& read,
                         std::error_code& why) noexcept {
  const ChangeInProgress holding_signals;
  why = RemoveSameFile(path, read);
  if (why == FileError::MovedOrReplaced) {
    return RemoveResult::NameTaken;
  }
  return why ? RemoveResult::NotRemoved : RemoveResult::Removed;
}

bool NameIsFreeFor(const std::string& path) noexcept {
  return !NameIsFree(path);
}

void RemoveLeftTemporaries(const std::string& path) noexcept {
  try {
    RemoveIfLeftTemporary(path + std::string(kTemporaryMark) + std::string(kFirstTemporaryLetters));
  } catch (...) {  // out of memory: what is left stays for the next command
  }
}

bool IsChecksumText(std::string_view line) {
  const std::string_view digits = line.substr(line.starts_with('-') ? 1 : 0);
  if (digits.empty() || digits.size() > 10 || (digits.front() == '0' && line.size() > 1) ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const std::int64_t value = std::stoll(std::string(line));
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

std::vector<std::string> LoadLines(const std::string& path, std::optional<FileId>* read) {
  NativeFile file;
  std::error_code error = NativeFile::Open(path, OpenMode::Read, file);
  FileId id;
  if (!error && read != nullptr) {
    error = file.Id(id);  // which file was opened belongs to the open
  }
  if (error) {
    throw FileOpenError(path, error);
  }
  bool more = false;
  const std::string head = ReadHead(file, ChecksumFileReadLimit, more, error);
  if (error) {
    throw StreamReadError(error);
  }
  if (read != nullptr) {
    *read = id;
  }
  return SplitHead(head, more);
}

}  // namespace kestrune
