// The colours of a window's rows: which columns of a row show bytes changed
// since the last read or save, bytes that differ from the window compared
// with, the region, the match just found, the fields of a mapped structure,
// or (on request) the class of each byte; and which rows must be drawn again when
// any of these moves. Nothing is coloured on a console without colours.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;
struct RowBytes;

// The CellColor of each byte's class: zero, printable, white space, another
// control, above 7Fh.
uint8_t byte_class(uint8_t byte);

// Fills colors[0, cols) for a row of the window showing `shown`: the unit
// columns of each byte and, for HEX bytes, its side character in the colour
// that wins there (match over region over the marked field over difference
// over changed over the fields' shades over class); the gap between two
// units shares a background they share. All
// CELL_PLAIN without colours and for TEXT rows.
void color_row(Editor& ed, const Window* w, const RowBytes& shown, uint8_t* colors, int cols);

// What of a window's rows must be drawn again because their colours moved
// since they were last drawn: all of them, or the rows that show these
// address spans.
struct Recolor {
  bool all = false;
  std::vector<std::pair<Addr, Addr>> spans;  // [from, to)
};
// Compares what w shows in colour now with what it was last drawn with, and
// records the new state as drawn.
Recolor colors_moved(Editor& ed, const Window* w);
// Forgets the windows that are gone.
void colors_forget_closed(Editor& ed);

}  // namespace zimb
