// Cursor movement and the mark: by character (digit), row and page, to either
// end of the buffer or a typed address, and setting and swapping the mark.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result move_back_char(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_forw_char(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_back_line(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_forw_line(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_back_page(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_forw_page(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_to_begining(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_to_end(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result move_to_byte(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result mark_set(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result swap_cursor_and_mark(Editor& ed, int16_t f, int64_t n, KeyCode key);

// The character steps behind move-back-char and move-forw-char, with a count
// wide enough that negating it or multiplying it by the digits of a unit
// cannot wrap (delete-back-char steps back n units' worth of digits).
Result back_chars(Editor& ed, int64_t n);
Result forw_chars(Editor& ed, int64_t n);

// Reads a typed address in the radix of a format type: hexadecimal for ASCII,
// HEX, BINARY, EBCDIC and TEXT, octal for OCTAL, decimal for DECIMAL. Leading
// blanks are skipped and reading stops at the first character that is not a
// digit of the radix; a value too large for 64 bits reads as the largest.
// False when the text holds no number, or a negative one.
bool parse_address(const char* text, uint8_t r_type, Addr& value);

}  // namespace zimb
