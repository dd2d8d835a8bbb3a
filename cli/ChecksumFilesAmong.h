// The names of a run that are the checksum file of another name of the same run.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kestrune::cli {

// `protect *` names every FILE.crc beside its FILE: such a name is no file to change, and is
// set aside with its own line instead of failing as a file smaller than the least. Only a
// checksum file in Kestrune's own format counts (its first line a checksum text); what they
// hold is read once, before the run changes any of them.
class ChecksumFilesAmong {
 public:
  explicit ChecksumFilesAmong(const std::vector<std::string>& names);

  // The name of the run whose checksum file `name` is; null when it is none.
  const std::string* FileOf(const std::string& name) const;

 private:
  std::map<std::string, std::string> file_of_;
};

// "checksum file of FILE", the name shown as every name of a line is.
std::string ChecksumFileOfText(const std::string& file);

}  // namespace kestrune::cli
