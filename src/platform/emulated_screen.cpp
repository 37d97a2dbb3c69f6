// The emulated text screen. Teletype follows the BIOS: the character goes at
// the cursor keeping the cell's attribute, the cursor wraps at once after
// the last column and the screen scrolls below the last row. The ANSI
// interpreter behaves like an xterm: the wrap after the last column waits for
// the next character.
#include "platform/emulated_screen.h"

#include <algorithm>
#include <utility>

#include "platform/terminal_colors.h"

namespace zimb {

bool attr_is_inverse(uint8_t attr) {
  return ((attr >> 4) & 0x07) > (attr & 0x07);
}

void EmulatedScreen::resize(int rows, int cols) {
  rows_ = std::clamp(rows, 1, EMU_MAX);
  cols_ = std::clamp(cols, 1, EMU_MAX);
  cells_.assign(static_cast<size_t>(rows_ * cols_), ScreenCell{});
  row_ = col_ = 0;
  wrap_pending_ = false;
}

const ScreenCell& EmulatedScreen::cell(int row, int col) const {
  return cells_[static_cast<size_t>(row * cols_ + col)];
}

std::string EmulatedScreen::row_text(int row) const {
  std::string text;
  for (int c = 0; c < cols_; ++c) text.push_back(static_cast<char>(cell(row, c).ch));
  return text;
}

void EmulatedScreen::set_cursor(int row, int col) {
  row_ = std::clamp(row, 0, rows_ - 1);
  col_ = std::clamp(col, 0, cols_ - 1);
  wrap_pending_ = false;
}

void EmulatedScreen::put_cell(int row, int col, ScreenCell c) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<size_t>(row * cols_ + col)] = c;
}

void EmulatedScreen::write_char_attr(uint8_t ch, uint8_t attr) {
  put_cell(row_, col_, ScreenCell{ch, attr});
}

void EmulatedScreen::scroll_up() {
  std::copy(cells_.begin() + cols_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - cols_, cells_.end(), ScreenCell{});
}

void EmulatedScreen::line_feed() {
  if (row_ == rows_ - 1)
    scroll_up();
  else
    ++row_;
}

bool EmulatedScreen::teletype(uint8_t ch) {
  wrap_pending_ = false;
  switch (ch) {
    case 0x07:
      return true;
    case 0x08:
      if (col_ > 0) --col_;
      return false;
    case 0x0A:
      line_feed();
      return false;
    case 0x0D:
      col_ = 0;
      return false;
    default:
      break;
  }
  cells_[static_cast<size_t>(row_ * cols_ + col_)].ch = ch;
  if (++col_ == cols_) {
    col_ = 0;
    line_feed();
  }
  return false;
}

void EmulatedScreen::ansi_print(uint8_t ch) {
  if (wrap_pending_) {
    wrap_pending_ = false;
    col_ = 0;
    line_feed();
  }
  put_cell(row_, col_, ScreenCell{ch, ansi_attr_});
  if (col_ == cols_ - 1)
    wrap_pending_ = true;
  else
    ++col_;
}

// Parameter `index` of the CSI sequence being read; empty or missing ones
// take the fallback.
int EmulatedScreen::csi_param(int index, int fallback) const {
  int current = 0;
  int value = 0;
  bool seen = false;
  for (char c : csi_params_) {
    if (c == ';') {
      if (current == index) return seen ? value : fallback;
      ++current;
      value = 0;
      seen = false;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 9999);
      seen = true;
    }
  }
  return current == index && seen ? value : fallback;
}

void EmulatedScreen::ansi_csi(uint8_t final_byte) {
  switch (final_byte) {
    case 'H':
    case 'f': {
      int row = csi_param(0, 1);
      int col = csi_param(1, 1);
      set_cursor(std::max(row, 1) - 1, std::max(col, 1) - 1);
      break;
    }
    case 'K':
      if (csi_param(0, 0) == 0) {
        for (int c = col_; c < cols_; ++c) put_cell(row_, c, ScreenCell{});
        wrap_pending_ = false;
      }
      break;
    case 'J':
      if (csi_param(0, 0) == 2) std::fill(cells_.begin(), cells_.end(), ScreenCell{});
      break;
    case 'm':
      for (int i = 0;; ++i) {
        int p = csi_param(i, -1);
        if (p == -1 && i > 0) break;
        sgr(p);
      }
      break;
    default:
      break;  // sequences the editor never sends leave the screen alone
  }
}

// One SGR parameter: the terminal's own colours (0), bold, inverse video, a
// foreground or background colour, or one put back to the terminal's own.
// The cells take the PC attribute that shows the same.
void EmulatedScreen::sgr(int p) {
  if (p <= 0) {
    sgr_ = Sgr{};
  } else if (p == 1 || p == 22) {
    sgr_.bold = p == 1;
  } else if (p == 7 || p == 27) {
    sgr_.inverse = p == 7;
  } else if (p >= 30 && p <= 37) {
    sgr_.fg = pc_color_of_sgr(p - 30);
  } else if (p == 39) {
    sgr_.fg = PC_GREY;
  } else if (p >= 40 && p <= 47) {
    sgr_.bg = pc_color_of_sgr(p - 40);
  } else if (p == 49) {
    sgr_.bg = PC_BLACK;
  }
  uint8_t fg = sgr_.fg;
  uint8_t bg = sgr_.bg;
  if (sgr_.inverse) std::swap(fg, bg);
  ansi_attr_ = pc_attr(static_cast<uint8_t>(fg | (sgr_.bold ? PC_BRIGHT : 0)), bg);
}

bool EmulatedScreen::ansi_output(uint8_t byte) {
  switch (parse_) {
    case Parse::Escape:
      if (byte == '[') {
        parse_ = Parse::Csi;
        csi_params_.clear();
      } else {
        parse_ = Parse::Text;
      }
      return false;
    case Parse::Csi:
      if (byte >= 0x40 && byte <= 0x7E) {
        parse_ = Parse::Text;
        ansi_csi(byte);
      } else if (csi_params_.size() < 32) {
        csi_params_.push_back(static_cast<char>(byte));
      }
      return false;
    case Parse::Text:
      break;
  }
  switch (byte) {
    case 0x1B:
      parse_ = Parse::Escape;
      return false;
    case 0x07:
      return true;
    case 0x08:  // from a pending wrap too, the cursor goes to column 78
      wrap_pending_ = false;
      if (col_ > 0) --col_;
      return false;
    case 0x0A:
      line_feed();
      return false;
    case 0x0D:
      col_ = 0;
      wrap_pending_ = false;
      return false;
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7F) return false;  // other controls draw nothing
  ansi_print(byte);
  return false;
}

}  // namespace zimb
