// Screen output for the three consoles (IBM PC through the BIOS, Wang PC through
// ANSI sequences and screen memory, any other console through ANSI sequences).
#pragma once
#include <cstdint>

namespace zimb {

struct Editor;

void tt_open(Editor& ed);
// Takes the console's screen size into screen_rows and screen_cols.
void tt_take_size(Editor& ed);
void tt_close(Editor& ed);
void tt_move(Editor& ed, int row, int col);
void tt_eeol(Editor& ed);
void tt_eeop(Editor& ed);
void tt_attr(Editor& ed, int n);
void tt_putc(Editor& ed, uint8_t c);
// Writes c in the last column of the cursor's row and leaves the cursor on
// that column: nothing wraps, and the bottom row's last cell scrolls nothing.
void tt_put_last_column(Editor& ed, uint8_t c);
void tt_flush(Editor& ed);
void tt_beep(Editor& ed);
// Row and column from 1; IBM and Wang kinds only.
void putline(Editor& ed, int row, int col, int count, const char* text);
void break_off(Editor& ed);
void break_on(Editor& ed);

}  // namespace zimb
