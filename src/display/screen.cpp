// PLACEHOLDER: replaced by its owner.
#include "display/screen.h"
#include <cstdlib>
namespace zimb {
void vt_init(Editor&) { std::abort(); }
void vt_tidy(Editor&) { std::abort(); }
void vt_move(Editor&, int, int) { std::abort(); }
void vt_putc(Editor&, uint8_t) { std::abort(); }
void vt_eeol(Editor&) { std::abort(); }
void update_screen(Editor&) { std::abort(); }
int cursor_row(Editor&, const Window*) { std::abort(); }
int cursor_col(Editor&, const Window*) { std::abort(); }
void mode_line(Editor&, const Window*) { std::abort(); }
void row_out(Editor&, int, const VideoRow&, const VideoRow&) { std::abort(); }
void row_copy(Editor&, VideoRow&, VideoRow&) { std::abort(); }
void echo_row_out(Editor&) { std::abort(); }
}
