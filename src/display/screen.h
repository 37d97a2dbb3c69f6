// The screen update: virtual and physical screens, the window rows and mode
// lines, minimal output to the terminal, and the echo row sent at once.
#pragma once
#include <cstdint>
#include <string>

#include "display/screen_state.h"

namespace zimb {

struct Editor;
struct Window;

void vt_init(Editor& ed);
// Makes the virtual and physical screens the screen's size, blank.
void vt_size(Editor& ed);
void vt_tidy(Editor& ed);
void vt_move(Editor& ed, int row, int col);
void vt_putc(Editor& ed, uint8_t c);
void vt_eeol(Editor& ed);
// Makes a row plain text in normal video (cut at the screen's edge), marked
// changed only when it shows something else now.
void vt_plain_row(Editor& ed, int row, const std::string& text);
void update_screen(Editor& ed);
int cursor_row(Editor& ed, const Window* w);
int cursor_col(Editor& ed, const Window* w);
// Draws the window's mode line (inverse) into the row below its text rows.
void mode_line(Editor& ed, const Window* w);
void row_out(Editor& ed, int row, const VideoRow& v, const VideoRow& p);
void row_copy(Editor& ed, VideoRow& v, VideoRow& p);
void echo_row_out(Editor& ed);
// The terminal's echo row shows something the physical screen does not know.
void echo_row_written(Editor& ed);
// The next update clears the terminal and sends every row.
void redraw_all(Editor& ed);

}  // namespace zimb
