// Row formats that follow the terminal's width: every window's format is the
// constant format of its mode laid out for ed.term.screen_cols (or for the
// window's fixed byte count), one shared record per layout.
#pragma once

namespace zimb {

struct Editor;
struct RowFormat;
struct Window;

// The display format of `format`'s mode and unit size laid out for the
// terminal's width, or for `fixed_bytes` bytes per row (taken up to a whole
// unit) when that is not 0. Up to 80 columns and with no fixed count it is the
// constant format itself. The TEXT format stays as it is; a pattern-entry
// format gives its entry twin for the width.
const RowFormat* fitted_format(Editor& ed, const RowFormat* format, int fixed_bytes = 0);

// The pattern-entry twin of `format`'s mode and unit size (display or entry,
// of any width; TEXT windows type ASCII patterns) for the terminal's width.
const RowFormat* entry_format(Editor& ed, const RowFormat* format);

// Lays the window's format out again for the terminal's width and its fixed
// count. When that changes its rows, the cursor stays where it is, the top
// goes onto the new row grid, the window is reframed so the cursor is in view,
// and the window is redrawn whole.
void fit_window_format(Editor& ed, Window* w);

// The same for every window on the screen: after the terminal's width changed.
void fit_window_formats(Editor& ed);

}  // namespace zimb
