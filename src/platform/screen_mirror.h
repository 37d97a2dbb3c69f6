// Keeps a real terminal showing what an emulated screen holds: it remembers
// what the terminal shows and produces the ANSI output for the changed cells.
#pragma once
#include <string>
#include <vector>

#include "platform/emulated_screen.h"

namespace zimb {

class ScreenMirror {
 public:
  // The terminal output that brings the terminal to `screen`: the changed
  // cells in their colours, then the cursor at the screen's cursor.
  std::string update(const EmulatedScreen& screen);
  // The terminal's contents are unknown (start, after a shell): resend all.
  void invalidate() { valid_ = false; }

 private:
  bool changed_soon(const EmulatedScreen& screen, int row, int col) const;
  std::vector<ScreenCell> shown_;  // rows_ x cols_ cells
  int rows_ = 0;
  int cols_ = 0;
  bool valid_ = false;
  int cursor_row_ = -1;  // terminal cursor as last placed
  int cursor_col_ = -1;
};

// The terminal character for a screen byte: printable ASCII as it is, 00h
// and FFh (blank cells on the PC) as a blank, any other byte as '.'.
char mirror_char(uint8_t ch);

}  // namespace zimb
