// Screen output for the three consoles (IBM PC through the BIOS, Wang PC through
// ANSI sequences and screen memory, any other console through ANSI sequences).
#pragma once
#include <cstdint>

namespace zimb {

struct Editor;

// What colours a cell of a window's row, in rising priority: nothing, the
// class of its byte (on request), the fields of a mapped structure, a byte
// changed since the last read or save, one differing from the compared
// window, the field the structure view marks, the region, the match just
// found.
enum CellColor : uint8_t {
  CELL_PLAIN,
  CELL_ZERO,
  CELL_PRINTABLE,
  CELL_SPACE,
  CELL_CONTROL,
  CELL_HIGH,
  CELL_FIELD_A,       // the fields of a mapped structure, in two shades by turns
  CELL_FIELD_B,
  CELL_CHANGED,
  CELL_DIFFERENT,
  CELL_FIELD_MARKED,  // the field the structure view marks
  CELL_REGION,
  CELL_MATCH,
  CELL_COLORS
};

// tt_attr's attributes: 1 normal and 2 inverse video, as the rows have them,
// 3 bold inverse (the current window's mode line; bold is no colour, so it
// stays where colours are off), and past those the cell colours.
constexpr int ATTR_BOLD_INVERSE = 3;
constexpr int ATTR_COLOR_BASE = 3;
constexpr int color_attr(uint8_t c) { return c == CELL_PLAIN ? 1 : ATTR_COLOR_BASE + c; }

void tt_open(Editor& ed);
// Takes the console's screen size into screen_rows and screen_cols.
void tt_take_size(Editor& ed);
void tt_close(Editor& ed);
void tt_move(Editor& ed, int row, int col);
void tt_eeol(Editor& ed);
void tt_eeop(Editor& ed);
// 1 normal, 2 inverse, 3 bold inverse, color_attr(c) a cell colour (only
// when the console shows colours).
void tt_attr(Editor& ed, int n);
void tt_putc(Editor& ed, uint8_t c);
// Writes c in the last column of the cursor's row and leaves the cursor on
// that column: nothing wraps, and the bottom row's last cell scrolls nothing.
void tt_put_last_column(Editor& ed, uint8_t c);
void tt_flush(Editor& ed);
void tt_beep(Editor& ed);
// Row and column from 1; IBM and Wang kinds only. With colors, a cell whose
// CellColor is not CELL_PLAIN is written in that colour (the IBM kind; the Wang
// screen memory has none).
void putline(Editor& ed, int row, int col, int count, const char* text, const uint8_t* colors = nullptr);
void break_off(Editor& ed);
void break_on(Editor& ed);

}  // namespace zimb
