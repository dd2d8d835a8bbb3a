#include "InputChecks.h"

#include "ChecksumFile.h"
#include "PassNumber.h"
#include "PathLookup.h"

namespace kestrune {
namespace {

// Why the path names no file to change; the window asks for another one whatever the reason.
InputCheck Refused(const PathLookup& lookup) {
  switch (lookup.kind) {
    case PathKind::NotRegularFile:
      return {std::nullopt, Result::NotRegularFile};
    case PathKind::Missing:
      return {std::nullopt, Result::NoSuchFile};
    case PathKind::Unreachable:
    // RunPathCheck calls this only for the other kinds, so RegularFile is here just to complete
    // the switch.
    case PathKind::RegularFile:
      break;
  }
  // The one refusal that carries the lookup's error code.
  return {std::nullopt, Result::Unreachable, lookup.error};
}

}  // namespace

InputCheck RunPathCheck(const std::string& path, Interaction& interaction) {
  interaction.ShowChecksumLines({});
  if (const PathLookup lookup = LookUp(path); lookup.kind != PathKind::RegularFile) {
    interaction.AskForAnotherFile();
    return Refused(lookup);
  }
  RemoveLeftTemporaries(ChecksumFileName(path));  // what a crash left of a checksum file's write
  return {std::nullopt, Result::Done};
}

InputCheck RunInputChecks(const std::string& path, const std::string& pass,
                          Interaction& interaction) {
  if (const InputCheck path_check = RunPathCheck(path, interaction);
      path_check.result != Result::Done) {
    return path_check;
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
