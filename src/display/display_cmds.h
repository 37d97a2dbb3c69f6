// The commands that change how the current window shows its buffer (mode,
// unit size, byte order, byte shift), window-link, show-position and the
// byte classes in colour.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

Result display_ascii(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_ebcdic(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_decimal(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_hex(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_octal(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_binary(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_bytes(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_words(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_double_words(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_swap_order(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result display_byte_shift(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result window_link(Editor& ed, int16_t f, int64_t n, KeyCode key);
// display-row-bytes: bytes per row fixed at the argument; none or 0 fits the width.
Result display_row_bytes(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result show_position(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Toggles colouring every byte by its class (zero, printable, white space,
// other control, above 7Fh) on a console that shows colours.
Result display_colors(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
