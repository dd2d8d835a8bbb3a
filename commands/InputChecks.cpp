#include "InputChecks.h"

#include "FileSystem.h"
#include "PassNumber.h"

namespace kestrune {

InputCheck RunInputChecks(const std::string& path, const std::string& pass,
                          Interaction& interaction) {
  interaction.ShowChecksumLines({});
  if (!FileExists(path)) {
    interaction.AskForAnotherFile();
    return {std::nullopt, Result::NoSuchFile};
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
