#include "HeldChange.h"

#include "Errors.h"
#include "FileStream.h"

namespace kestrune {

HeldChange ChangeHeldFile(const std::string& path, const RecordPlan& plan,
                          const std::function<Result(Stream&, ChangeRecorder&)>& change) {
  FileStream file = FileStream::OpenExclusive(path);
  auto record =
      plan.run != nullptr
          ? std::make_unique<RecordKeeper>(file, plan.command, plan.checksum_step, plan.pass_check,
                                           *plan.run)
          : std::make_unique<RecordKeeper>(file, plan.command, plan.checksum_step, plan.pass_check);
  Result result = Result::Done;
  try {
    result = change(file, *record);
  } catch (const KestruneError& error) {
    if (error.fate() == FileFate::MayBeDamaged) {
      record->Keep();
    }
    throw;
  }
  file.Close();
  return {result, file.Id(), std::move(record)};
}

bool BeginChange(Interaction& interaction, std::string_view status) {
  if (!interaction.MayBeginChange()) {
    return false;
  }
  interaction.ReportStatus(std::string(status));
  return true;
}

}  // namespace kestrune
