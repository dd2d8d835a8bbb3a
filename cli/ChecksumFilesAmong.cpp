#include "ChecksumFilesAmong.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include "ChecksumRecord.h"
#include "EscapedName.h"

namespace kestrune::cli {
namespace {

constexpr std::string_view kSuffix = ".crc";

// Windows' names differ in case only where the file system is asked to keep them apart,
// which it never is for these: "A.TXT.CRC" is the checksum file of "a.txt" there.
std::string Folded(std::string name) {
#ifdef _WIN32
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
#endif
  return name;
}

bool EndsWithSuffix(const std::string& folded) {
  return folded.size() > kSuffix.size() &&
         std::string_view(folded).substr(folded.size() - kSuffix.size()) == kSuffix;
}

// Whether the checksum file beside `file` is Kestrune's; one that cannot be read is not
// known to be, and stays a name of the run like any other.
bool HasKestrunesRecord(const std::string& file) {
  try {
    return ReadChecksumRecord(file).kind == RecordKind::Kestrunes;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

ChecksumFilesAmong::ChecksumFilesAmong(const std::vector<std::string>& names) {
  std::map<std::string, std::string> by_folded;
  for (const std::string& name : names) {
    by_folded.emplace(Folded(name), name);
  }
  for (const std::string& name : names) {
    const std::string folded = Folded(name);
    if (!EndsWithSuffix(folded)) {
      continue;
    }
    const auto file = by_folded.find(folded.substr(0, folded.size() - kSuffix.size()));
    if (file != by_folded.end() && HasKestrunesRecord(file->second)) {
      file_of_.emplace(name, file->second);
    }
  }
}

const std::string* ChecksumFilesAmong::FileOf(const std::string& name) const {
  const auto found = file_of_.find(name);
  return found == file_of_.end() ? nullptr : &found->second;
}

std::string ChecksumFileOfText(const std::string& file) {
  return "checksum file of " + EscapedName(file);
}

}  // namespace kestrune::cli
