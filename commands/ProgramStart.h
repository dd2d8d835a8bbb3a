// What whoever starts the program does first, once, before any command runs:
// PrepareProcessForChanges(). The front ends include no engine header themselves; this one
// hands them the engine's.
#pragma once

#include "ProcessSetup.h"
