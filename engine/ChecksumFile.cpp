#include "ChecksumFile.h"

#include <random>

#include "Errors.h"
#include "FileSystem.h"
#include "Layout.h"

namespace kestrune {
namespace {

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

std::string ReadWhole(const NativeFile& file, std::error_code& error) {
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    std::size_t done = 0;
    error = file.ReadAt(static_cast<std::int64_t>(content.size()), buffer, sizeof buffer, done);
    content.append(buffer, done);
    if (error || done < sizeof buffer) {
      return content;
    }
  }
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

// Where the folder takes no new file (read-only or immutable, or the temporary name too long)
// the file itself may still be writable: replace its content in place, and put the old one
// back if that fails, or remove the file if it was made here.
std::error_code ReplaceInPlace(const std::string& path, std::string_view content) {
  std::error_code error;
  const bool existed = FileExists(path);
  NativeFile file = NativeFile::OpenOrCreate(path, error);
  if (error) {
    return error;
  }
  const std::string old_content = ReadWhole(file, error);
  if (error) {
    return error;
  }
  const auto rewrite = [&file](std::string_view text) {
    std::error_code failure = WriteWhole(file, text);
    if (!failure) {
      failure = file.Truncate(static_cast<std::int64_t>(text.size()));
    }
    return failure ? failure : file.Sync();
  };
  error = rewrite(content);
  if (error && existed) {
    (void)rewrite(old_content);
  } else if (error) {
    file.Close();
    RemoveFileIfPossible(path);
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

std::vector<std::string> LoadLines(const std::string& path) {
  std::error_code error;
  const NativeFile file = NativeFile::Open(path, OpenMode::Read, error);
  if (error) {
    throw FileOpenError(path, error);
  }
  const std::string content = ReadWhole(file, error);
  if (error) {
    throw StreamReadError(error);
  }
  return SplitLines(content);
}

}  // namespace kestrune
