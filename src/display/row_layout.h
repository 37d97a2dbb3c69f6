// The layout rule of a row of any width: where each unit of a row of any byte
// count stands, how wide the row is, and how many bytes a row holds in a
// terminal of a given width. The constant formats are this rule's rows for 80
// columns; like them, this header depends on nothing else of the editor.
#pragma once
#include <cstdint>
#include <vector>

#include "row_format.h"

namespace zimb {

// The most bytes a row holds, fitted to a wide terminal or fixed by the user.
constexpr int ROW_BYTES_MAX = 1024;

// The columns of a row of `bytes` bytes (a multiple of the unit) laid out as
// the constant format `tmpl` lays out its rows: display units from column 13
// with a blank between them (the character modes have none) and one more
// between groups of 8 bytes (binary bytes: of 2), a HEX bytes row then the
// side character of each byte two blanks after the last unit; pattern-entry
// units from column 0 without groups, and one more entry for the cursor just
// past the last unit.
std::vector<uint16_t> row_columns(const RowFormat* tmpl, int bytes);

// The entry of row_columns where the side columns begin (the number of
// units), or 0 for a row without them.
int row_side(const RowFormat* tmpl, int bytes);

// The columns the text of a row of format r takes (its last character's
// column plus one); a TEXT row as many as it holds bytes.
int row_width(const RowFormat* r);

// The bytes a row of constant format `tmpl` holds in a terminal `cols` wide.
// Up to 80 columns the constant format's own count. Wider, a display row holds
// the largest multiple of 8 bytes whose row fits the width (never fewer than
// at 80 columns), and a pattern-entry row one unit more for every unit's width
// past the 80th column. TEXT rows keep their count.
int row_bytes_to_fit(const RowFormat* tmpl, int cols);

// A byte count asked for a row of `tmpl`, taken up to the next whole unit.
int row_bytes_of_units(const RowFormat* tmpl, int bytes);

}  // namespace zimb
