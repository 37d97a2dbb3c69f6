// How much memory the machine has: the most that bytes of a buffer can ever
// take, so that a count far beyond it is refused before any is allocated.
#pragma once

#include "defs.h"

namespace zimb {

// The machine's physical memory in bytes; the largest Addr when it cannot
// be told.
Addr memory_size();

}  // namespace zimb
