// The terminal emulator's screen as an SVG picture, cell for cell: the text of
// every row in a fixed grid, inverse-video cells as light on dark, and the
// cursor as an inverted cell. The README's picture of the editor is one.
#pragma once
#include <string>

#include "e2e/pty_session.h"

namespace zimb_e2e {

// The size of one cell in the picture, in pixels.
inline constexpr int kSvgCellWidth = 9;
inline constexpr int kSvgCellHeight = 18;

// The screen of `rows` by `cols` cells as a complete SVG document. Each run
// of text of one colour is a <text> element placed at its first cell and
// stretched to exactly its cells, so any monospace font keeps the grid; each
// run of light cells is a <rect> beneath it.
std::string screen_svg(const PtySession& s, int rows, int cols);

}  // namespace zimb_e2e
