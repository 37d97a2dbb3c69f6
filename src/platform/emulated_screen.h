// An emulated text screen (80x25 unless made larger, as the PC's larger text
// modes were): cells of character and attribute, the BIOS cursor, teletype
// output with wrap and scroll, and an interpreter for the ANSI sequences the
// editor sends (their colours included). The host and the scripted machine both draw on it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zimb {

constexpr int EMU_ROWS = 25;  // the size of a screen made without one
constexpr int EMU_COLS = 80;
// The BIOS passes a cursor's row and column in a byte each: a PC screen is
// at most this large.
constexpr int EMU_BIOS_MAX = 255;
// Any emulated screen (the ANSI console's copy follows the terminal).
constexpr int EMU_MAX = 1024;
constexpr uint8_t ATTR_NORMAL = 0x07;   // light grey on black
constexpr uint8_t ATTR_INVERSE = 0x70;  // black on light grey

struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = ATTR_NORMAL;
  bool operator==(const ScreenCell&) const = default;
};

// True when an attribute byte shows dark text on a light background.
bool attr_is_inverse(uint8_t attr);

class EmulatedScreen {
 public:
  EmulatedScreen() : EmulatedScreen(EMU_ROWS, EMU_COLS) {}
  EmulatedScreen(int rows, int cols) { resize(rows, cols); }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // A new size (clamped to 1..EMU_MAX): the screen is blank, the cursor home.
  void resize(int rows, int cols);

  const ScreenCell& cell(int row, int col) const;
  std::string row_text(int row) const;
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }

  // BIOS video: set cursor (clamped to the screen), write character and
  // attribute at the cursor without moving it, teletype output.
  void set_cursor(int row, int col);
  void write_char_attr(uint8_t ch, uint8_t attr);
  // Returns true when the byte rings the bell (BEL) instead of drawing.
  bool teletype(uint8_t ch);

  // A cell written straight into screen memory.
  void put_cell(int row, int col, ScreenCell c);

  // One byte of console output through the ANSI interpreter. Returns true when
  // the byte rings the bell.
  bool ansi_output(uint8_t byte);
  // True between sequences: no escape sequence has been begun and not ended.
  bool ansi_idle() const { return parse_ == Parse::Text; }
  // The attribute the next character written through ansi_output gets.
  uint8_t ansi_attribute() const { return ansi_attr_; }

 private:
  enum class Parse : uint8_t { Text, Escape, Csi };

  void scroll_up();
  void line_feed();
  void ansi_print(uint8_t ch);
  void ansi_csi(uint8_t final_byte);
  int csi_param(int index, int fallback) const;
  void sgr(int param);

  // The SGR state as the ANSI sequences set it, in PC colours.
  struct Sgr {
    uint8_t fg = 7;   // light grey: the terminal's own
    uint8_t bg = 0;   // black: the terminal's own
    bool bold = false;
    bool inverse = false;
  };

  int rows_ = 0;
  int cols_ = 0;
  std::vector<ScreenCell> cells_;
  int row_ = 0;
  int col_ = 0;
  bool wrap_pending_ = false;  // ANSI: a character was written in the last column
  uint8_t ansi_attr_ = ATTR_NORMAL;
  Sgr sgr_;
  Parse parse_ = Parse::Text;
  std::string csi_params_;     // parameter bytes of the sequence being read
};

}  // namespace zimb
