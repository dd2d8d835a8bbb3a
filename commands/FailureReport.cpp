#include "FailureReport.h"

#include "Errors.h"

namespace kestrune {

FailureReport ReportFailure(const std::exception& error, const Translation& translation) {
  const auto* own = dynamic_cast<const KestruneError*>(&error);
  return {ErrorReportText(error, translation),
          own != nullptr && own->fate() == FileFate::MayBeDamaged};
}

}  // namespace kestrune
