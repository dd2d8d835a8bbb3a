// Linked into a test program that runs changes: it starts as kestrune and kestrune-cli start,
// prepared for changes (write leases taken, ending signals held while a change is under way),
// before gtest's or Qt's main runs.
#include "FileSystem.h"

namespace {

[[maybe_unused]] const bool kPrepared = (kestrune::SetUpChangeSignals(), true);

}  // namespace
