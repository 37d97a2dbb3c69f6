// Moving and deleting by whole units of the window's format (a byte, a word
// or a double word), whatever digit the cursor stands on.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result move_back_unit(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_forw_unit(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result delete_forw_unit(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result delete_back_unit(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
