// The region commands: delete the region into the save buffer, copy it there,
// or copy it into a named buffer. Consecutive kills collect in the save buffer.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

// Starts or continues a kill: the first deleting command of a run empties the
// save buffer, and every one sets TF_KILL so the next appends.
void kill_start(Editor& ed);

Result delete_mark_to_cursor(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result copy_mark_to_cursor(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result save_mark_to_cursor(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
