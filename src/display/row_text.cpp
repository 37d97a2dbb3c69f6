// PLACEHOLDER: replaced by its owner.
#include "display/row_text.h"
#include <cstdlib>
namespace zimb {
const char ebcdic_table[256] = {};
bool format_row(Editor&, const Window*, int, char*) { std::abort(); }
void format_units(Editor&, const uint8_t*, char*, int, const RowFormat*, uint8_t) { std::abort(); }
int copy_row_bytes(const Window*, const Line*, uint16_t, uint8_t*, int) { std::abort(); }
uint16_t unit_word(const uint8_t*, uint8_t) { std::abort(); }
uint32_t unit_dword(const uint8_t*, uint8_t) { std::abort(); }
uint8_t ascii_to_ebcdic(Editor&, char) { std::abort(); }
}
