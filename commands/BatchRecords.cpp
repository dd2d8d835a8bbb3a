#include "BatchRecords.h"

#include "RecordRun.h"

namespace kestrune {

BatchRecords::BatchRecords() : run_(std::make_unique<RecordRun>(true)) {}

BatchRecords::~BatchRecords() = default;

}  // namespace kestrune
