// The layout rule of a row's units: where unit i of a row stands, by the
// unit's mode, size and width. The constant formats' 80-column tables are
// made from it at compile time and rows for wider terminals are laid out by
// it, so the two cannot differ. Vocabulary beside the row formats.
#pragma once
#include <cstdint>

#include "row_format.h"

namespace zimb {

// The width the constant formats are laid out for: a terminal this wide (or
// narrower) shows their rows exactly.
constexpr int ROW_BASE_COLS = 80;
constexpr int ROW_ADDRESS_COLS = 13;  // the address, its colon and a blank
constexpr int ROW_SIDE_GAP = 2;       // blanks between the last unit and the side column

// What the rule needs to know of a row's units.
struct UnitShape {
  uint8_t type;  // RT_*
  int unit;      // bytes per unit
  int chars;     // characters per unit
  bool entry;    // a pattern-entry row: from column 0, without groups
};

constexpr bool is_character_type(uint8_t type) { return type == RT_ASCII || type == RT_EBCDIC; }

// Columns from one unit's start to the next (before any group blank).
constexpr int unit_step(const UnitShape& s) {
  return is_character_type(s.type) || s.type == RT_TEXT ? 1 : s.chars + 1;
}

// Bytes between two group blanks: 8, but binary bytes are grouped in twos as
// their four-byte 80-column row always showed them; 0 for no groups.
constexpr int group_bytes(const UnitShape& s) {
  if (s.entry || is_character_type(s.type) || s.type == RT_TEXT) return 0;
  return s.type == RT_BINARY && s.unit == 1 ? 2 : 8;
}

// The column of unit i: display units from column 13 with a blank between
// them (the character modes have none) and one more between groups; TEXT and
// pattern-entry units from column 0.
constexpr int unit_column(const UnitShape& s, int i) {
  const int first = s.entry || s.type == RT_TEXT ? 0 : ROW_ADDRESS_COLS;
  const int group = group_bytes(s);
  const int gaps = group > 0 ? i * s.unit / group : 0;
  return first + i * unit_step(s) + gaps;
}

// The column of the first side character of a HEX bytes row of `bytes`
// bytes: two blanks after its last unit.
constexpr int side_column(const UnitShape& s, int bytes) {
  return unit_column(s, bytes / s.unit - 1) + s.chars + ROW_SIDE_GAP;
}

}  // namespace zimb
