// Turning a window's bytes into the text of one row, and the byte-order
// helpers that data entry shares.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;
struct Line;
struct RowFormat;

// The buffer bytes a row shows, for its colours.
struct RowBytes {
  Addr at = 0;                 // address of the first
  std::vector<uint8_t> bytes;  // as many as the buffer has there (up to a row)
};

// Formats row `row` (0 = top row) of the window into text, as wide as the
// format's row (row_width); false, with the text untouched, when the row's
// first address is at or past the buffer end. With shown, the row's bytes
// are kept there too.
bool format_row(Editor& ed, const Window* w, int row, std::string& text, RowBytes* shown = nullptr);
// Writes n bytes as units of format r in byte order `order` into the row
// text, which holds row_width(r) characters.
void format_units(Editor& ed, const uint8_t* data, char* text, int n, const RowFormat* r, uint8_t order);
// Copies up to n bytes forward from (chunk, offset); see the row rules for TEXT.
int copy_row_bytes(const Window* w, const Line* chunk, uint16_t offset, uint8_t* dest, int n);
uint16_t unit_word(const uint8_t* bytes, uint8_t order);
uint32_t unit_dword(const uint8_t* bytes, uint8_t order);

}  // namespace zimb
