#include "InputChecks.h"

#include "FileSystem.h"
#include "PassNumber.h"

namespace kestrune {
namespace {

// Why the path names no file to change; the window asks for another one whatever the reason.
InputCheck Refused(const std::error_code& error) {
  if (error == FileError::NotRegularFile) {
    return {std::nullopt, Result::NotRegularFile};
  }
  if (error == std::errc::no_such_file_or_directory) {
    return {std::nullopt, Result::NoSuchFile};
  }
  return {std::nullopt, Result::Unreachable, error};
}

}  // namespace

InputCheck RunInputChecks(const std::string& path, const std::string& pass,
                          Interaction& interaction) {
  interaction.ShowChecksumLines({});
  if (const std::error_code error = RegularFileAt(path)) {
    interaction.AskForAnotherFile();
    return Refused(error);
  }
  const PassParse parse = ParsePass(pass);
  switch (parse.status) {
    case PassStatus::Empty:
      return {std::nullopt, Result::EmptyPass};
    case PassStatus::NotDigits:
      return {std::nullopt, Result::PassNotDigits};
    case PassStatus::OutOfRange:
      return {std::nullopt, Result::PassOutOfRange};
    case PassStatus::Valid:
      break;
  }
  return {parse.value, Result::Done};
}

}  // namespace kestrune
