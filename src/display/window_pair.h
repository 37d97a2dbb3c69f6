// Two windows on different buffers set side by side at a distance: the pair a
// compare leaves (whose differing bytes are coloured) and the pair window-link
// links (the other follows the current window's cursor at that distance).
#pragma once
#include "defs.h"
#include "display/screen_state.h"

namespace zimb {

struct Editor;
struct Window;

// The pair of a and b at the distance between their cursors now.
WindowPair pair_at_cursors(const Window* a, const Window* b);
// Forgets a pair when one of its windows is gone or shows another buffer.
void pairs_forget_gone(Editor& ed);
// When the current window is one of the linked pair, puts the other's cursor
// at the same distance (within its buffer) and keeps it in view.
void linked_follow(Editor& ed);

}  // namespace zimb
