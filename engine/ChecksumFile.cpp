#include "ChecksumFile.h"

#include <algorithm>
#include <limits>
#include <random>
#include <utility>

#include "Errors.h"
#include "FileSystem.h"
#include "Layout.h"

namespace kestrune {
namespace {

// Whether `path` names the very file that is open.
bool StillNamesOpenFile(const std::string& path, const NativeFile& file) {
  FileId named;
  FileId opened;
  return !IdOfPath(path, named) && !file.Id(opened) && named == opened;
}

std::string TemporaryNameBeside(const std::string& path) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::string name = path + ".tmp-";
  for (int i = 0; i < 8; ++i) {
    name += kDigits[random() % (sizeof kDigits - 1)];
  }
  return name;
}

// A fresh name: an existing file or link is never followed or overwritten.
NativeFile CreateTemporaryBeside(const std::string& path, std::string& temporary,
                                 std::error_code& error) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = TemporaryNameBeside(path);
    NativeFile file = NativeFile::CreateNew(temporary, error);
    if (file.IsOpen() || error != std::errc::file_exists) {
      return file;
    }
  }
  return {};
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

// The new content beside the file, on disk, then renamed over it: the file holds either its
// old lines or the new ones. `created` tells whether the temporary file could be made at all.
std::error_code WriteBesideAndRename(const std::string& path, std::string_view content,
                                     bool& created) {
  std::string temporary;
  std::error_code error;
  NativeFile file = CreateTemporaryBeside(path, temporary, error);
  created = file.IsOpen();
  if (!created) {
    return error;
  }
  error = WriteWhole(file, content);
  if (!error) {
    error = file.Sync();
  }
  if (const std::error_code closed = file.Close(); !error) {
    error = closed;
  }
  if (!error) {
    error = ReplaceFile(temporary, path);
  }
  if (error) {
    RemoveFileIfPossible(temporary);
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
// its descriptor, and must still be the one the name gives: a name swapped meanwhile, and back,
// does not lead the write elsewhere.
std::error_code ReplaceInPlace(const std::string& path, std::string_view content) {
  std::error_code error = MayRewriteInPlace(path);
  if (error == std::errc::no_such_file_or_directory) {
    NativeFile created = NativeFile::CreateNew(path, error);
    return error ? error : WriteNew(std::move(created), path, content);
  }
  if (error) {
    return error;
  }
  NativeFile file = NativeFile::OpenOrCreate(path, error);
  if (!error) {
    error = file.MayRewrite();
  }
  if (!error && !StillNamesOpenFile(path, file)) {
    error = FileError::ChangedByAnotherProgram;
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

void SaveLines(const std::string& path, const std::vector<std::string>& lines) {
  const std::string content = JoinLines(lines);
  bool created = false;
  std::error_code error = WriteBesideAndRename(path, content, created);
  if (!created) {
    error = ReplaceInPlace(path, content);
  }
  if (error) {
    throw FileCreateError(path, error);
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

std::vector<std::string> LoadLines(const std::string& path) {
  std::error_code error;
  const NativeFile file = NativeFile::Open(path, OpenMode::Read, error);
  if (error) {
    throw FileOpenError(path, error);
  }
  bool more = false;
  const std::string head = ReadHead(file, ChecksumFileReadLimit, more, error);
  if (error) {
    throw StreamReadError(error);
  }
  return SplitHead(head, more);
}

}  // namespace kestrune
