// The terminal's share of the editor state: the console kind found at start-up,
// the terminal cursor and colour as last sent, the Wang port, the key read
// ahead by a poll, and whether the echo line shows a message.
#pragma once
#include <string>
#include <vector>
#include <cstdint>

namespace zimb {

struct TermState {
  uint8_t is_ibm = 0;           // BIOS video and the IBM key table
  uint8_t is_wang = 0;          // Wang ROM signature found
  uint8_t direct_video = 0;     // rows go through putline (IBM and Wang kinds)
  int16_t screen_rows = 25;
  int16_t screen_cols = 80;
  int16_t tt_row = 1000;        // last cursor position sent; 1000 = unknown
  int16_t tt_col = 1000;
  int16_t tt_attrib = 0;        // 1 normal, 2 inverse
  uint16_t wang_port = 0x1010;  // Wang screen-memory control port
  uint16_t typeahead_key = 0;   // one raw byte read ahead by tt_typeahead
};

struct EchoState {
  uint16_t echo_used = 0;       // a message or prompt is on the echo line
  // Consistency reports that should never appear, shown on the echo line as
  // they happen and written to standard error once the terminal is restored.
  std::vector<std::string> reports;
};

}  // namespace zimb
