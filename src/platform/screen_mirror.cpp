// Mirroring the emulated screen. Only cells that differ from what the terminal
// was last sent are written, in the colours of their attribute bytes; the
// terminal cursor and colour are tracked so that a run of changed cells costs
// one move and one colour change.
#include "platform/screen_mirror.h"

#include "platform/terminal_colors.h"

namespace zimb {

char mirror_char(uint8_t ch) {
  if (ch >= 0x20 && ch <= 0x7E) return static_cast<char>(ch);
  if (ch == 0x00 || ch == 0xFF) return ' ';
  return '.';
}

namespace {

void append_move(std::string& out, int row, int col) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
}

}  // namespace

// A cell that differs from what the terminal shows within the next few cells
// of the row: writing the unchanged cells up to it costs less than a move.
bool ScreenMirror::changed_soon(const EmulatedScreen& screen, int row, int col) const {
  constexpr int bridge = 6;  // a move costs 6 to 10 bytes
  for (int c = col; c < cols_ && c < col + bridge; ++c)
    if (!(screen.cell(row, c) == shown_[static_cast<size_t>(row * cols_ + c)])) return true;
  return false;
}

std::string ScreenMirror::update(const EmulatedScreen& screen) {
  std::string out;
  if (screen.rows() != rows_ || screen.cols() != cols_) {
    rows_ = screen.rows();
    cols_ = screen.cols();
    shown_.assign(static_cast<size_t>(rows_ * cols_), ScreenCell{});
    valid_ = false;
  }
  bool full = !valid_;
  int term_row = -1;  // where the terminal cursor is; -1: not known
  int term_col = -1;
  uint8_t term_attr = ATTR_NORMAL;  // the colours the terminal writes in
  if (full) out += "\x1b[0m";
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      const ScreenCell& want = screen.cell(r, c);
      ScreenCell& shown = shown_[static_cast<size_t>(r * cols_ + c)];
      if (!full && want == shown && !(r == term_row && c == term_col && want.attr == term_attr &&
                                       changed_soon(screen, r, c + 1))) {
        continue;
      }
      if (r != term_row || c != term_col) append_move(out, r, c);
      if (want.attr != term_attr) {
        out += sgr_change(term_attr, want.attr);
        term_attr = want.attr;
      }
      out += mirror_char(want.ch);
      shown = want;
      term_row = r;
      term_col = c + 1;  // after the last column the terminal waits to wrap: moved explicitly
      if (term_col == cols_) term_row = -1;
    }
  }
  if (term_attr != ATTR_NORMAL) out += "\x1b[0m";
  valid_ = true;
  if (out.empty() && screen.cursor_row() == cursor_row_ && screen.cursor_col() == cursor_col_) return out;
  cursor_row_ = screen.cursor_row();
  cursor_col_ = screen.cursor_col();
  append_move(out, cursor_row_, cursor_col_);
  return out;
}

}  // namespace zimb
