#include "BatchRecords.h"

#include "RecordRun.h"

namespace kestrune {

BatchRecords::BatchRecords(std::size_t changes) : run_(std::make_unique<RecordRun>(changes > 1)) {}

BatchRecords::~BatchRecords() = default;

}  // namespace kestrune
