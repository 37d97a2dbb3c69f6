// Screen output for the three consoles. The IBM kind moves, erases and writes
// rows through the BIOS; the Wang kind moves and erases with ANSI sequences
// and writes rows into its screen memory; the ANSI kind does everything with
// escape sequences through DOS console output.
#include "term/screen_output.h"

#include <algorithm>

#include "editor.h"
#include "platform/machine.h"
#include "platform/terminal_colors.h"

namespace zimb {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t BEL = 0x07;
constexpr uint8_t ATTR_IBM_NORMAL = 0x07;
constexpr uint8_t ATTR_IBM_INVERSE = 0x70;
// Bold inverse: the foreground's intensity bit on the inverse attribute.
constexpr uint8_t ATTR_IBM_BOLD_INVERSE = ATTR_IBM_INVERSE | PC_BRIGHT;
constexpr uint16_t ATTR_WANG_NORMAL = 0x00;
constexpr uint16_t ATTR_WANG_INVERSE = 0x02;
constexpr uint16_t WANG_FIRST_PORT = 0x1010;  // control port of the board in slot 0
// The PC attribute of each cell colour; the ANSI console sends the SGR
// sequence that shows the same, so both consoles look alike. Changed bytes
// bright red, bytes that differ from the compared window's white on red, the
// region black on cyan, a match black on yellow; a structure's fields white
// on blue and on green by turns, the marked one white on magenta (black on
// grey would be the PC's inverse video, which the cursor and mode lines have); the byte
// classes in foreground colours: zero dark grey, printable cyan, white space
// green, other controls magenta, bytes above 7Fh yellow.
constexpr uint8_t COLOR_ATTRS[CELL_COLORS] = {
    ATTR_IBM_NORMAL,                          // CELL_PLAIN
    pc_attr(PC_BLACK | PC_BRIGHT, PC_BLACK),  // CELL_ZERO
    pc_attr(PC_CYAN, PC_BLACK),               // CELL_PRINTABLE
    pc_attr(PC_GREEN, PC_BLACK),              // CELL_SPACE
    pc_attr(PC_MAGENTA, PC_BLACK),            // CELL_CONTROL
    pc_attr(PC_BROWN, PC_BLACK),              // CELL_HIGH
    pc_attr(PC_GREY | PC_BRIGHT, PC_BLUE),    // CELL_FIELD_A
    pc_attr(PC_GREY | PC_BRIGHT, PC_GREEN),   // CELL_FIELD_B
    pc_attr(PC_RED | PC_BRIGHT, PC_BLACK),    // CELL_CHANGED
    pc_attr(PC_GREY | PC_BRIGHT, PC_RED),     // CELL_DIFFERENT
    pc_attr(PC_GREY | PC_BRIGHT, PC_MAGENTA), // CELL_FIELD_MARKED
    pc_attr(PC_BLACK, PC_CYAN),               // CELL_REGION
    pc_attr(PC_BLACK, PC_BROWN),              // CELL_MATCH
};
// DOS function 06h takes 0FFh as an input request, so that byte cannot be
// written through it; the ANSI and Wang consoles show this instead.
constexpr uint8_t SUBSTITUTE_FOR_FF = '.';

void send(Editor& ed, uint8_t byte) { ed.machine->dos_direct_output(byte); }

void send_text(Editor& ed, const char* text) {
  for (; *text != '\0'; ++text) send(ed, static_cast<uint8_t>(*text));
}

// A number in decimal, most significant digit first, no leading zeros.
void send_decimal(Editor& ed, int n) {
  if (n < 0) n = 0;
  if (n >= 10) send_decimal(ed, n / 10);
  send(ed, static_cast<uint8_t>('0' + n % 10));
}

uint16_t peek16(Machine& m, uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(m.peek(segment, offset) | (m.peek(segment, static_cast<uint16_t>(offset + 1)) << 8));
}

// The control port of the Wang video board: the last device entry of the
// configuration block with bit 7 set names its slot. With no such entry the
// port of slot 0 is kept.
uint16_t find_wang_port(Machine& m) {
  FarPointer block = m.wang_config_block();
  uint16_t n = peek16(m, block.segment, static_cast<uint16_t>(block.offset + 8));
  for (uint16_t i = n; i-- > 0;) {
    uint16_t entry = peek16(m, block.segment, static_cast<uint16_t>(block.offset + 10 + 2 * i));
    uint8_t b = m.peek(block.segment, entry);
    if (b & 0x80) return static_cast<uint16_t>(WANG_FIRST_PORT + (b & 0x0F) * 0x100);
  }
  return WANG_FIRST_PORT;
}

bool inverse(const Editor& ed) { return ed.term.tt_attrib == 2 || ed.term.tt_attrib == ATTR_BOLD_INVERSE; }

// The PC attribute of one of tt_attr's attributes.
uint8_t ibm_attr(int n) {
  if (n == 2) return ATTR_IBM_INVERSE;
  if (n == ATTR_BOLD_INVERSE) return ATTR_IBM_BOLD_INVERSE;
  if (n > ATTR_COLOR_BASE && n - ATTR_COLOR_BASE < CELL_COLORS) return COLOR_ATTRS[n - ATTR_COLOR_BASE];
  return ATTR_IBM_NORMAL;
}

}  // namespace

void tt_open(Editor& ed) {
  if (ed.term.is_wang && !ed.term.is_ibm) ed.term.wang_port = find_wang_port(*ed.machine);
  // The Wang screen memory, in PC emulation too, has no colours.
  ed.term.colors = !ed.term.is_wang && ed.machine->has_colors() ? 1 : 0;
  tt_take_size(ed);
}

// The screen's size as the console has it now; never below 80x25, and within
// what the row and column counters hold.
void tt_take_size(Editor& ed) {
  int rows = SCREEN_ROWS, cols = SCREEN_COLS;
  ed.machine->screen_size(rows, cols);
  ed.term.screen_rows = static_cast<int16_t>(std::clamp(rows, SCREEN_ROWS, SCREEN_MAX));
  ed.term.screen_cols = static_cast<int16_t>(std::clamp(cols, SCREEN_COLS, SCREEN_MAX));
}

// Nothing to undo on the console; pending host output is sent.
void tt_close(Editor& ed) { tt_flush(ed); }

void tt_move(Editor& ed, int row, int col) {
  if (ed.term.is_ibm) {
    ed.machine->bios_set_cursor(static_cast<uint8_t>(row), static_cast<uint8_t>(col));
  } else {
    send(ed, ESC);
    send(ed, '[');
    send_decimal(ed, row + 1);
    send(ed, ';');
    send_decimal(ed, col + 1);
    send(ed, 'H');
  }
  ed.term.tt_row = static_cast<int16_t>(row);
  ed.term.tt_col = static_cast<int16_t>(col);
}

// On the PC the blanks go up to column 78 only: a teletype blank in column 79
// would wrap the cursor to the next row (and scroll on the last one).
void tt_eeol(Editor& ed) {
  if (ed.term.is_ibm) {
    uint8_t row = 0;
    uint8_t col = 0;
    ed.machine->bios_read_cursor(row, col);
    for (int c = col; c < ed.term.screen_cols - 1; ++c) ed.machine->bios_teletype(' ');
    ed.machine->bios_set_cursor(row, col);
  } else {
    send(ed, ESC);
    send_text(ed, "[K");
  }
}

void tt_eeop(Editor& ed) {
  if (ed.term.is_ibm) {
    for (int i = 0; i < ed.term.screen_rows * ed.term.screen_cols; ++i) ed.machine->bios_teletype(' ');
  } else {
    tt_attr(ed, 1);
    send(ed, ESC);
    send_text(ed, "[2J");
  }
}

void tt_attr(Editor& ed, int n) {
  if (!ed.term.direct_video) {
    if (n == ed.term.tt_attrib) return;
    const bool from_color = ed.term.colors && ed.term.tt_attrib > ATTR_COLOR_BASE;
    const bool from_bold = ed.term.tt_attrib == ATTR_BOLD_INVERSE;
    if (n == 1) {
      send(ed, ESC);
      send_text(ed, "[0m");
    } else if (n == 2 && !from_color && !from_bold) {
      send(ed, ESC);
      send_text(ed, "[7m");
    } else if (n <= ATTR_COLOR_BASE || ed.term.colors) {
      // From a colour or bold, or to one: everything is set anew. Bold
      // inverse is no colour, so it is shown where colours are not.
      send_text(ed, sgr_change(ibm_attr(ed.term.tt_attrib), ibm_attr(n)).c_str());
    }
  }
  ed.term.tt_attrib = static_cast<int16_t>(n);
}

// The byte 0FFh cannot go through DOS function 06h: the PC writes it by
// teletype, as its console driver would; the other consoles get a substitute.
void tt_putc(Editor& ed, uint8_t c) {
  if (c != 0xFF)
    send(ed, c);
  else if (ed.term.is_ibm)
    ed.machine->bios_teletype(c);
  else
    send(ed, SUBSTITUTE_FOR_FF);
}

// The PC writes the cell in place through the BIOS, as its teletype output
// would wrap there and scroll in the bottom row. A terminal holds its cursor
// on the last column after a byte written there; the move first drops a wrap
// left pending by the byte before, which the byte would otherwise carry out.
void tt_put_last_column(Editor& ed, uint8_t c) {
  tt_move(ed, ed.term.tt_row, ed.term.screen_cols - 1);
  if (ed.term.is_ibm)
    ed.machine->bios_write_char_attr(c, ibm_attr(ed.term.tt_attrib));
  else
    tt_putc(ed, c);
}

void tt_flush(Editor& ed) { ed.machine->flush(); }

void tt_beep(Editor& ed) {
  tt_putc(ed, BEL);
  tt_flush(ed);
}

// Cells that would fall outside the screen (a bad row, or past the last
// column of the row) are not written. The Wang screen memory is 80x25.
void putline(Editor& ed, int row, int col, int count, const char* text, const uint8_t* colors) {
  if (!ed.term.direct_video || row < 1 || row > ed.term.screen_rows) return;
  if (ed.term.is_ibm) {
    const uint8_t attr = ed.term.tt_attrib == ATTR_BOLD_INVERSE ? ATTR_IBM_BOLD_INVERSE
                         : inverse(ed)                            ? ATTR_IBM_INVERSE
                                                                  : ATTR_IBM_NORMAL;
    for (int i = 0; i < count; ++i) {
      int c = col - 1 + i;
      if (c < 0 || c >= ed.term.screen_cols) continue;
      const uint8_t color = colors != nullptr && colors[i] < CELL_COLORS ? colors[i] : uint8_t{CELL_PLAIN};
      ed.machine->bios_set_cursor(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(c));
      ed.machine->bios_write_char_attr(static_cast<uint8_t>(text[i]), color != CELL_PLAIN ? COLOR_ATTRS[color] : attr);
    }
  } else if (ed.term.is_wang) {
    if (row > SCREEN_ROWS) return;
    // The screen memory has inverse video and nothing else: bold inverse
    // shows as plain inverse there.
    uint16_t attr = inverse(ed) ? ATTR_WANG_INVERSE : ATTR_WANG_NORMAL;
    ed.machine->port_write(ed.term.wang_port, 1);
    for (int i = 0; i < count; ++i) {
      int c = col - 1 + i;
      if (c < 0 || c >= SCREEN_COLS) continue;
      auto offset = static_cast<uint16_t>(((row - 1) * SCREEN_COLS + c) * 2);
      auto cell = static_cast<uint16_t>((static_cast<uint8_t>(text[i]) << 8) | attr);
      ed.machine->screen_memory_write(offset, cell);
    }
    ed.machine->port_write(ed.term.wang_port, 0);
  }
}

void break_off(Editor& ed) { ed.machine->dos_set_break_check(false); }
void break_on(Editor& ed) { ed.machine->dos_set_break_check(true); }

}  // namespace zimb
