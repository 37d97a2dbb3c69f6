// The row formats: how a window turns buffer bytes into screen text. Constant
// records (15 display formats, 14 pattern-entry twins) that the store reads for
// its unit and row grid, the layout rule their column tables are made from,
// and the one printer and one reader of addresses in a format's radix.
// Vocabulary of every layer from the store up (the store's grids, the
// messages' numbers), so it sits beside defs.h and depends on nothing else of
// the editor.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "defs.h"

namespace zimb {

constexpr uint8_t RT_ASCII = 0x10;
constexpr uint8_t RT_OCTAL = 0x20;
constexpr uint8_t RT_DECIMAL = 0x30;
constexpr uint8_t RT_HEX = 0x40;
constexpr uint8_t RT_BINARY = 0x50;
constexpr uint8_t RT_EBCDIC = 0x60;
constexpr uint8_t RT_TEXT = 0x70;

constexpr uint8_t RS_BYTE = 0;
constexpr uint8_t RS_WORD = 1;
constexpr uint8_t RS_DWORD = 3;

struct RowFormat {
  uint8_t r_type;           // RT_*
  uint8_t r_size;           // bytes per unit - 1; the cursor's alignment mask
  uint16_t r_units;         // units per row
  uint16_t r_bytes;         // bytes per row
  uint16_t r_align;         // row grid of a window's top address (any count, not only powers of two)
  uint8_t r_unit;           // bytes per unit
  uint8_t r_chars;          // characters per unit on screen
  uint8_t r_numeric;        // octal, decimal or hexadecimal
  const char* r_unitfmt;    // print format of one unit
  const char* r_longfmt;    // address or count in the format's radix: "%lX", "%lo", "%lu"
  const char* r_shortfmt;   // 16-bit number: "%X", "%o", "%u"
  // Column of each unit's text within the row, then (HEX bytes) the column of
  // each byte's side character, the byte shown as a character.
  const uint16_t* r_columns;
  const RowFormat* r_partner;  // display format <-> pattern-entry format
  uint16_t r_ncolumns;      // entries in r_columns
  uint16_t r_side;          // entry of r_columns where the side columns begin; 0 for none
  // The constant format this one is laid out from (itself for a constant):
  // a row laid out for a wider terminal or a fixed byte count keeps its mode.
  const RowFormat* r_template;
};

// The layout rule of a row's units: where unit i of a row stands, by the
// unit's mode, size and width. The constant formats' 80-column tables are
// made from it at compile time and rows for wider terminals are laid out by
// it, so the two cannot differ. ROW_BASE_COLS is the width the constant
// formats are laid out for: a terminal this wide (or narrower) shows their
// rows exactly.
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

// The display formats, by mode and unit size; pattern-entry twins via r_partner.
const RowFormat* format_for(uint8_t type, uint8_t size);  // display format; null if none
const RowFormat* format_text();        // the TEXT format of the list buffer
const RowFormat* format_hex_bytes();   // the first window's format
// All 29 records, display formats first (for tests and the partner check).
const RowFormat* format_table();
int format_count();
// Entries in the format's column table (0 for none).
int format_column_count(const RowFormat* r);
// Whether a format (constant or laid out from one) is a pattern-entry twin.
bool format_is_entry(const RowFormat* r);

// The radix of a print format: 8 for "%lo" and "%o", 10 for "%lu", "%u" and
// "%ld", 16 for the rest ("%lX", "%X", "%lx").
unsigned format_radix(const char* number_format);
// The radix of the numbers of a row type: 8 for OCTAL, 10 for DECIMAL, 16 for
// the rest (binary rows count their addresses in hexadecimal).
unsigned type_radix(uint8_t r_type);

// The one printer of addresses and sizes: value in radix 16 (capital digits,
// small ones with lower), 8 or 10 (any other radix counts as 16), most
// significant digit first, then padded on the left with pad to width
// characters. All 64 bits are printed; a longer text keeps its length.
std::string addr_text(Addr value, unsigned radix, size_t width = 0, char pad = ' ', bool lower = false);

// The one reader of addresses typed in a radix, as a formatted scan reads a
// number: blanks, an optional sign, "0x" or "0X" before hexadecimal digits,
// then the digits of the radix. On success pos is just past the last digit,
// value holds the magnitude (held at the largest Addr when it does not fit in
// 64 bits) and negative tells whether a minus sign came first. False, with
// pos, value and negative untouched, when no digit follows.
bool scan_addr(const std::string& text, size_t& pos, unsigned radix, Addr& value, bool& negative);

// Builds a message holding one number in a radix: "%s" in the template is first
// replaced by the print format (r_longfmt or r_shortfmt), then the number is
// printed with the result. "Wrote %s lines" with "%lX" and 26 gives "Wrote 1A lines".
// Only that one conversion is printed: "%%" becomes "%", every other character
// (another "%s" included) is copied as it stands, so the template is never
// handed to printf. A long format ("%lX", "%lo", "%lu") prints all 64 bits; a
// 16-bit format ("%X", "%o", "%u") prints the low 16 bits of the value.
std::string radix_message(const char* tmpl, const char* number_format, Addr value);
// The same with several numbers: each "%s" in turn takes the next value; any
// "%s" left over once the values run out stays in the text.
std::string radix_message(const char* tmpl, const char* number_format,
                          std::initializer_list<Addr> values);

}  // namespace zimb
