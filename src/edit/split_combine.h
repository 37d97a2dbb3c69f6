// Dealing a buffer out byte by byte to the buffers of the other windows, and
// interleaving the buffers of the other windows into one.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result n_way_split(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result n_way_combine(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
