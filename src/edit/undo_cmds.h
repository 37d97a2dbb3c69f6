// undo and redo: walk the current buffer's history back and forth a command
// at a time, putting the cursor on the change and saying what it was.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

// Reverts the last n groups of changes of the current buffer (n < 1 counts as
// one). FALSE with "Nothing to undo" when there is none; refused with a
// message in a size-locked buffer when the group would change its size.
Result undo(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Applies again the next n groups that undo reverted.
Result redo(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
