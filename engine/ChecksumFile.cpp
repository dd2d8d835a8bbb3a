#include "ChecksumFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <random>

#include "Descriptor.h"
#include "Errors.h"
#include "Layout.h"

namespace kestrune {
namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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

// O_EXCL on a fresh name: an existing file or link is never followed or overwritten.
int CreateTemporaryBeside(const std::string& path, std::string& temporary) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = TemporaryNameBeside(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  return -1;
}

// Returns 0 or the error number.
int WriteAndReplace(const std::string& path, std::string_view content) {
  std::string temporary;
  Descriptor file(CreateTemporaryBeside(path, temporary));
  if (file.get() < 0) {
    return errno;
  }
  int error = 0;
  if (!WriteAll(file.get(), content) || ::fsync(file.get()) != 0) {
    error = errno;
  } else if (file.Close() != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
  }
  return error;
}

std::string ReadAll(int fd) {
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      throw StreamReadError();
    }
    if (n == 0) {
      return content;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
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
  if (const int error = WriteAndReplace(path, JoinLines(lines)); error != 0) {
    throw FileCreateError(path, error);
  }
}

std::vector<std::string> LoadLines(const std::string& path) {
  const Descriptor file = OpenExisting(path, O_RDONLY);
  if (!file.valid()) {
    throw FileOpenError(path, errno);
  }
  if (const int error = RegularFileError(file.get()); error != 0) {
    throw FileOpenError(path, error);
  }
  return SplitLines(ReadAll(file.get()));
}

}  // namespace kestrune
