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
// Applies again the next n groups that undo reverted. Both say "Undo is off
// (ZIMB_UNDO_MIB=0)" when no history is kept; a walk of many groups shows its
// progress and stops at Ctl-G between two of them (FALSE).
Result redo(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Says at start-up that undo is off, when it is.
void undo_startup(Editor& ed);

}  // namespace zimb
