// The commands' change alone, on a file opened and closed as the commands open and close it.
#pragma once

#include <functional>
#include <string>

#include "FileStream.h"
#include "ProtectFile.h"
#include "UnprotectFile.h"

namespace kestrune::testing {

inline Result ProtectFile(const std::string& path, ProtectKey key,
                          const std::function<bool()>& may_begin) {
  FileStream file = FileStream::OpenExclusive(path);
  const Result result = ProtectOpenFile(file, key, may_begin);
  file.Close();
  return result;
}

inline Result UnprotectFile(const std::string& path, ProtectKey key,
                            const std::function<bool()>& confirm,
                            const std::function<bool()>& may_begin) {
  FileStream file = FileStream::OpenExclusive(path);
  const Result result = UnprotectOpenFile(file, key, confirm, may_begin);
  file.Close();
  return result;
}

}  // namespace kestrune::testing
