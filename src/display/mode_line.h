// The mode line of a window, drawn into the virtual screen in the row below
// its text rows.
#pragma once

namespace zimb {

struct Editor;
struct Window;

// Draws the window's mode line (inverse) into the row below its text rows.
void mode_line(Editor& ed, const Window* w);

}  // namespace zimb
