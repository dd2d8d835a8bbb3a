#include "LastFileCrc.h"

namespace kestrune {

std::uint32_t LastFileCrc = 0;

}  // namespace kestrune
