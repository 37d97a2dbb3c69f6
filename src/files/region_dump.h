// Printing the region as a text dump: one line per display row, in the window's format.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result print_mark_to_cursor(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
