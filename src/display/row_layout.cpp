// Rows of any width, laid out by the unit rule the constant formats' tables
// are made from (row_format.h): a display row is the address column (0..11), a
// blank, then the units one blank apart (the character modes: side by side)
// with one blank more after every group of 8 bytes, and a HEX bytes row ends
// with each byte as a character two blanks after the last unit. Wider rows
// just carry on.
#include "display/row_layout.h"

#include <algorithm>

namespace zimb {

namespace {

// The rule's view of a format's units.
UnitShape shape_of(const RowFormat* r) { return {r->r_type, r->r_unit, r->r_chars, format_is_entry(r)}; }

int unit_column(const RowFormat* r, int i) { return unit_column(shape_of(r), i); }

// A display row of HEX bytes ends with the side column. An entry row laid out
// wider has none: its units run on where the 80-column twin puts the side
// characters, which never reach the screen past the prompt.
bool lays_out_side(const RowFormat* r) { return r->r_side != 0 && !format_is_entry(r); }

// Width of a row of `bytes` bytes laid out as r.
int width_of(const RowFormat* r, int bytes) {
  const int units = bytes / r->r_unit;
  if (units <= 0) return unit_column(r, 0);
  return lays_out_side(r) ? side_column(shape_of(r), bytes) + bytes : unit_column(r, units - 1) + r->r_chars;
}

}  // namespace

std::vector<uint16_t> row_columns(const RowFormat* tmpl, int bytes) {
  const int units = bytes / tmpl->r_unit;
  std::vector<uint16_t> cols;
  if (tmpl->r_type == RT_TEXT) {
    for (int i = 0; i < bytes; ++i) cols.push_back(static_cast<uint16_t>(i));
    return cols;
  }
  for (int i = 0; i < units; ++i) cols.push_back(static_cast<uint16_t>(unit_column(tmpl, i)));
  if (lays_out_side(tmpl)) {
    const int side = side_column(shape_of(tmpl), bytes);
    for (int i = 0; i < bytes; ++i) cols.push_back(static_cast<uint16_t>(side + i));
  } else if (format_is_entry(tmpl)) {
    cols.push_back(static_cast<uint16_t>(unit_column(tmpl, units)));
  }
  return cols;
}

int row_side(const RowFormat* tmpl, int bytes) { return lays_out_side(tmpl) ? bytes / tmpl->r_unit : 0; }

int row_width(const RowFormat* r) {
  if (r->r_type == RT_TEXT) return r->r_columns[0] + r->r_bytes;
  if (r->r_units == 0) return 0;
  const int end = r->r_columns[r->r_units - 1] + r->r_chars;
  return r->r_side != 0 ? std::max(end, r->r_columns[r->r_side + r->r_bytes - 1] + 1) : end;
}

int row_bytes_of_units(const RowFormat* tmpl, int bytes) {
  const int unit = tmpl->r_unit;
  return (std::max(bytes, 1) + unit - 1) / unit * unit;
}

int row_bytes_to_fit(const RowFormat* tmpl, int cols) {
  if (tmpl->r_type == RT_TEXT || cols <= ROW_BASE_COLS) return tmpl->r_bytes;
  if (format_is_entry(tmpl)) {
    const int units = tmpl->r_units + (cols - ROW_BASE_COLS) / unit_step(shape_of(tmpl));
    return std::min(units * tmpl->r_unit, ROW_BYTES_MAX / tmpl->r_unit * tmpl->r_unit);
  }
  int bytes = tmpl->r_bytes;
  for (int b = 8; b <= ROW_BYTES_MAX && width_of(tmpl, b) <= cols; b += 8) bytes = std::max(bytes, b);
  return bytes;
}

}  // namespace zimb
