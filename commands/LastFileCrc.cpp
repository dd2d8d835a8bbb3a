/*
 * Defines the single process-wide object that the header declares extern.
 */
#include "LastFileCrc.h"

namespace kestrune {

std::atomic<std::uint32_t> LastFileCrc = 0;

}  // namespace kestrune
