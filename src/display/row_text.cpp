// Building the text of one row from a window's bytes, as wide as its format's
// row (the screen cuts what does not fit): the chunk walk and byte copy, the
// address column, the units of every display mode, plus the byte-order
// helpers that data entry shares.
#include "display/row_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/row_layout.h"
#include "ebcdic.h"
#include "editor.h"
#include "row_format.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr size_t kAddressCols = 12;  // the address and its colon

// Printable ASCII shows as itself; everything else (0x7F and all of 0x80 up
// included) shows '.'.
char shown_char(uint8_t b) { return (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.'; }

// Puts a printf-formatted number at `at` without its terminator.
template <typename T>
void put_number(char* at, const char* fmt, T value) {
  char digits[24];
  int len = std::snprintf(digits, sizeof digits, fmt, value);
  if (len > 0) std::memcpy(at, digits, static_cast<size_t>(std::min<int>(len, sizeof digits - 1)));
}

// The value of the unit at data[j] in the given byte order. A last unit cut
// short by n is read as the bytes present followed by zeros; nothing past
// data[n - 1] is read (a pattern's bytes end at its length).
uint32_t unit_value(const uint8_t* data, int j, int n, uint8_t size, uint8_t order) {
  uint8_t unit[4] = {};
  const int len = std::min(size + 1, n - j);
  std::memcpy(unit, data + j, static_cast<size_t>(len));
  if (size == RS_WORD) return unit_word(unit, order);
  if (size == RS_DWORD) return unit_dword(unit, order);
  return unit[0];
}

// Octal, decimal and hexadecimal units: one digit group per unit, leading
// zeros, at the unit's column (the HEX bytes format adds the side column).
void format_numeric(const uint8_t* data, char* text, int n, const RowFormat* r, uint8_t order) {
  const char* byte_fmt;
  const char* word_fmt;
  const char* dword_fmt;
  switch (r->r_type) {
    case RT_OCTAL: byte_fmt = "%03o"; word_fmt = "%06o"; dword_fmt = "%011lo"; break;
    case RT_DECIMAL: byte_fmt = "%03u"; word_fmt = "%05u"; dword_fmt = "%010lu"; break;
    default: byte_fmt = "%02X"; word_fmt = "%04X"; dword_fmt = "%08lX"; break;
  }
  if (r->r_size == RS_BYTE) {
    for (int i = 0; i < n; ++i) {
      put_number(text + r->r_columns[i], byte_fmt, static_cast<unsigned>(data[i]));
      if (r->r_side != 0) text[r->r_columns[r->r_side + i]] = shown_char(data[i]);
    }
  } else if (r->r_size == RS_WORD) {
    for (int j = 0; j < n; j += 2)
      put_number(text + r->r_columns[j / 2], word_fmt, static_cast<unsigned>(unit_value(data, j, n, RS_WORD, order)));
  } else if (r->r_size == RS_DWORD) {
    for (int j = 0; j < n; j += 4)
      put_number(text + r->r_columns[j / 4], dword_fmt,
                 static_cast<unsigned long>(unit_value(data, j, n, RS_DWORD, order)));
  }
}

// Binary units: the bits, most significant first, as '1' and '0'.
void format_binary(const uint8_t* data, char* text, int n, const RowFormat* r, uint8_t order) {
  const int bits = r->r_unit * 8;
  for (int j = 0, k = 0; j < n; j += r->r_unit, ++k) {
    uint32_t v = unit_value(data, j, n, r->r_size, order);
    char* at = text + r->r_columns[k];
    for (int b = 0; b < bits; ++b) at[b] = ((v >> (bits - 1 - b)) & 1u) ? '1' : '0';
  }
}

// The address column, columns 0 to 11: the row's first address right-aligned
// in 11 characters (capital hexadecimal, octal or decimal) and a colon. In
// decimal an address below 2^32 shows as a signed 32-bit number, as it always
// has; one from 2^32 up shows as it is. A 12-digit address takes the colon's
// place, and a longer one keeps its last 12 digits, so the units never move.
std::string address_column(Addr a, uint8_t type) {
  std::string digits;
  if (type == RT_DECIMAL && a <= UINT32_MAX && static_cast<int32_t>(a) < 0) {
    digits.assign(1, '-');
    digits += addr_text((Addr{1} << 32) - a, 10);
  } else {
    digits = addr_text(a, type_radix(type));
  }
  if (digits.size() > kAddressCols) return digits.substr(digits.size() - kAddressCols);
  if (digits.size() == kAddressCols) return digits;
  return std::string(kAddressCols - 1 - digits.size(), ' ') + digits + ':';
}

}  // namespace

uint16_t unit_word(const uint8_t* bytes, uint8_t order) {
  if (order != 0) return static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t unit_dword(const uint8_t* bytes, uint8_t order) {
  if (order != 0)
    return uint32_t{bytes[3]} << 24 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[1]} << 8 | bytes[0];
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

// Copies up to n bytes forward from (chunk, offset). A TEXT window's row ends
// with its chunk (the rest of dest is left alone); any other row runs on into
// the next chunk, and past the buffer end the rest of dest is zeroed. A start
// on the header copies nothing and zeroes all of dest. Returns the number of
// buffer bytes copied.
int copy_row_bytes(const Window* w, const Line* chunk, uint16_t offset, uint8_t* dest, int n) {
  if (n <= 0) return 0;
  const auto wanted = static_cast<uint32_t>(n);
  ConstByteCursor at{chunk, offset};
  const bool text_row = w->w_format != nullptr && w->w_format->r_type == RT_TEXT;
  if (text_row && !is_header(chunk)) {
    const uint32_t count = std::min(wanted, at.run());
    std::memcpy(dest, at.data(), count);
    return static_cast<int>(count);
  }
  const uint32_t count = is_header(chunk) ? 0 : at.read(dest, wanted);
  std::memset(dest + count, 0, wanted - count);
  return static_cast<int>(count);
}

// Writes the text of n bytes as units of format r into text, which holds the
// row's width (row_width; character modes: their first column and n more); a
// last partial unit is formatted from the bytes given followed by zeros.
// Every NUL within the row becomes a blank at the end.
void format_units(Editor& ed, const uint8_t* data, char* text, int n, const RowFormat* r, uint8_t order) {
  n = std::clamp(n, 0, static_cast<int>(r->r_bytes));
  switch (r->r_type) {
    case RT_ASCII:
    case RT_TEXT:
      for (int i = 0; i < n; ++i) text[r->r_columns[0] + i] = shown_char(data[i]);
      break;
    case RT_EBCDIC:
      for (int i = 0; i < n; ++i) text[r->r_columns[0] + i] = ebcdic_table[data[i]];
      break;
    case RT_OCTAL:
    case RT_DECIMAL:
    case RT_HEX:
      format_numeric(data, text, n, r, order);
      break;
    case RT_BINARY:
      format_binary(data, text, n, r, order);
      break;
    default:
      echo_message(ed, "ERROR: unknown r_type in display #2");
      break;
  }
  // A TEXT row's text may be cut to the screen: only its n characters are its.
  const bool characters = r->r_type == RT_TEXT || r->r_type == RT_ASCII || r->r_type == RT_EBCDIC;
  std::replace(text, text + (characters ? r->r_columns[0] + n : row_width(r)), '\0', ' ');
}

// Builds row `row` of the window. The chunk walk starts at the top chunk, which
// is close to every row of the window; false (text untouched) when the row's
// first address is not inside the buffer.
bool format_row(Editor& ed, const Window* w, int row, std::string& text, RowBytes* shown) {
  const RowFormat* r = w->w_format;
  ConstByteCursor at{w->w_topline, w->w_topoff};
  if (row < 0 || is_header(at.line)) return false;
  // A row past the top of the address space is no row: the sum must not wrap
  // round to a low address.
  const Addr top = line_addr(at.line) + at.off;
  const Addr down = Addr(row) * r->r_bytes;
  if (top > ~Addr{0} - down) return false;
  const Addr a = top + down;
  if (at.advance(down) < down || at.at_end()) return false;

  uint8_t scratch[ROW_BYTES_MAX] = {};
  const int n = copy_row_bytes(w, at.line, at.off, scratch, std::min<int>(r->r_bytes, ROW_BYTES_MAX));
  if (shown != nullptr) {
    shown->at = a;
    shown->bytes.assign(scratch, scratch + n);
  }

  // TEXT rows (the buffer list, help) show what fits the screen, as always.
  int width = row_width(r);
  if (r->r_type == RT_TEXT) width = std::clamp<int>(ed.term.screen_cols, 0, width);
  text.assign(static_cast<size_t>(width), ' ');
  switch (r->r_type) {
    case RT_ASCII:
    case RT_HEX:
    case RT_BINARY:
    case RT_EBCDIC:
    case RT_OCTAL:
    case RT_DECIMAL:
      text.replace(0, kAddressCols, address_column(a, r->r_type));
      break;
    case RT_TEXT:
      break;
    default:
      echo_message(ed, "ERROR: unknown r_type in display #1");
      break;
  }

  format_units(ed, scratch, text.data(), std::min(n, width), r, w->w_swap);
  return true;
}

}  // namespace zimb
