// Comparing the two windows on the screen byte by byte from their cursors.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result compare(Editor& ed, int16_t f, int16_t n, KeyCode key);

}  // namespace zimb
