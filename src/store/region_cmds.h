// The region commands: delete the region into the save buffer, copy it there,
// or copy it into a named buffer. Consecutive kills collect in the save buffer.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result delete_mark_to_cursor(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result copy_mark_to_cursor(Editor& ed, int16_t f, int16_t n, KeyCode key);
Result save_mark_to_cursor(Editor& ed, int16_t f, int16_t n, KeyCode key);

}  // namespace zimb
