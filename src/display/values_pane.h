// The values pane: rows between the windows and the echo line that show what
// the bytes at the current window's cursor mean, updated as it moves.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

// The rows the pane should take now: its height at the screen's width when it
// is to be shown and the windows keep at least a text row and a mode line
// each; else 0.
int values_pane_rows(const Editor& ed);
// Draws the pane into the virtual screen, in the rows below the windows.
void draw_values_pane(Editor& ed);
// show-values: shows or hides the pane.
Result show_values(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
