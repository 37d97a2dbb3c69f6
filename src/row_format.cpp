// The 29 row formats: 15 display formats (TEXT first) and their 14
// pattern-entry twins, with the column tables that place each unit's text in a
// row, the one printer and one reader of addresses in a radix, and the helper
// that prints a number in a format's radix into a message.
// Everything here is constant data: the column tables are made from the
// layout rule (row_format.h) at compile time and the partner links are
// addresses fixed then, so nothing needs setting up when the editor starts.
#include "row_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>

namespace zimb {

namespace {

// A column table of N entries made by the layout rule, one per unit; with
// side_after, that many units and then the side column of each of their
// bytes (HEX bytes rows). A table runs on past the units of its row so that
// a cursor past the last unit has a place; a pattern-entry table is held at
// column 80 from there.
template <size_t N>
constexpr std::array<uint16_t, N> rule_columns(UnitShape shape, int side_after = 0) {
  std::array<uint16_t, N> cols{};
  const int side_start = side_after > 0 ? side_column(shape, side_after * shape.unit) : 0;
  for (size_t k = 0; k < N; ++k) {
    const int i = static_cast<int>(k);
    const bool side = side_after > 0 && i >= side_after;
    const int col = side ? side_start + i - side_after : std::min(unit_column(shape, i), ROW_BASE_COLS);
    cols[k] = static_cast<uint16_t>(col);
  }
  return cols;
}

constexpr UnitShape display(uint8_t type, int unit, int chars) { return {type, unit, chars, false}; }
constexpr UnitShape entry(uint8_t type, int unit, int chars) { return {type, unit, chars, true}; }

// Display formats: the address column takes 0..11, units start at column 13;
// TEXT and the character modes fill the row to column 79.
constexpr auto kTextCols = rule_columns<80>(display(RT_TEXT, 1, 1));
constexpr auto kCharCols = rule_columns<67>(display(RT_ASCII, 1, 1));
constexpr auto kOctalByteCols = rule_columns<16>(display(RT_OCTAL, 1, 3));
constexpr auto kOctalWordCols = rule_columns<8>(display(RT_OCTAL, 2, 6));
constexpr auto kOctalDwordCols = rule_columns<4>(display(RT_OCTAL, 4, 11));
constexpr auto kDecimalWordCols = rule_columns<8>(display(RT_DECIMAL, 2, 5));
constexpr auto kDecimalDwordCols = rule_columns<4>(display(RT_DECIMAL, 4, 10));
// Sixteen digit pairs, then the side character of each byte at 63..78.
constexpr auto kHexByteCols = rule_columns<32>(display(RT_HEX, 1, 2), 16);
constexpr auto kHexWordCols = rule_columns<8>(display(RT_HEX, 2, 4));
constexpr auto kHexDwordCols = rule_columns<4>(display(RT_HEX, 4, 8));
constexpr auto kBinaryByteCols = rule_columns<4>(display(RT_BINARY, 1, 8));
constexpr auto kBinaryWordCols = rule_columns<4>(display(RT_BINARY, 2, 16));
constexpr auto kBinaryDwordCols = rule_columns<2>(display(RT_BINARY, 4, 32));

// Pattern-entry formats: no address column; the tables run to column 80 and
// beyond their units, so their callers give a text area wider than a row.
constexpr auto kPatCharCols = rule_columns<80>(entry(RT_ASCII, 1, 1));
constexpr auto kPatByte4Cols = rule_columns<21>(entry(RT_OCTAL, 1, 3));
constexpr auto kPatOctalWordCols = rule_columns<12>(entry(RT_OCTAL, 2, 6));
constexpr auto kPatOctalDwordCols = rule_columns<7>(entry(RT_OCTAL, 4, 11));
constexpr auto kPatDecimalWordCols = rule_columns<14>(entry(RT_DECIMAL, 2, 5));
constexpr auto kPatDecimalDwordCols = rule_columns<8>(entry(RT_DECIMAL, 4, 10));
constexpr auto kPatHexByteCols = rule_columns<32>(entry(RT_HEX, 1, 2));
constexpr auto kPatHexWordCols = rule_columns<16>(entry(RT_HEX, 2, 4));
constexpr auto kPatStep9Cols = rule_columns<9>(entry(RT_HEX, 4, 8));
constexpr auto kPatBinaryWordCols = rule_columns<5>(entry(RT_BINARY, 2, 16));
constexpr auto kPatBinaryDwordCols = rule_columns<2>(entry(RT_BINARY, 4, 32));

// Where each format's column table starts and how long it is.
struct ColumnTable {
  const uint16_t* cols;
  int count;
};

template <typename T>
constexpr ColumnTable table_of(const T& t) {
  return {std::data(t), static_cast<int>(std::size(t))};
}

// Index order of kFormats: display formats 0..14 (TEXT first), then the
// pattern twins 15..28 in the order of display formats 1..14.
constexpr int kDisplayCount = 15;
constexpr int kFormatCount = 29;
constexpr int twin(int display) { return display + kDisplayCount - 1; }

constexpr ColumnTable kColumnTables[kFormatCount] = {
    table_of(kTextCols),         table_of(kCharCols),         table_of(kCharCols),
    table_of(kOctalByteCols),    table_of(kOctalWordCols),    table_of(kOctalDwordCols),
    table_of(kOctalByteCols),    table_of(kDecimalWordCols),  table_of(kDecimalDwordCols),
    table_of(kHexByteCols),      table_of(kHexWordCols),      table_of(kHexDwordCols),
    table_of(kBinaryByteCols),   table_of(kBinaryWordCols),   table_of(kBinaryDwordCols),
    // pattern twins
    table_of(kPatCharCols),      table_of(kPatCharCols),      table_of(kPatByte4Cols),
    table_of(kPatOctalWordCols), table_of(kPatOctalDwordCols), table_of(kPatByte4Cols),
    table_of(kPatDecimalWordCols), table_of(kPatDecimalDwordCols), table_of(kPatHexByteCols),
    table_of(kPatHexWordCols),   table_of(kPatStep9Cols),     table_of(kPatStep9Cols),
    table_of(kPatBinaryWordCols), table_of(kPatBinaryDwordCols),
};

constexpr const uint16_t* cols(int i) { return kColumnTables[i].cols; }
constexpr uint16_t ncols(int i) { return static_cast<uint16_t>(kColumnTables[i].count); }

extern const RowFormat kFormats[kFormatCount];

// Fields: type, size, units, bytes, align, unit, chars, numeric,
// unit format, 32-bit format, 16-bit format, columns, partner, column count,
// first side column entry, template (itself).
const RowFormat kFormats[kFormatCount] = {
    {RT_TEXT, RS_BYTE, 128, 128, 128, 1, 1, 0, "%c", "%lX", "%X", cols(0), &kFormats[0], ncols(0), 0, &kFormats[0]},
    {RT_ASCII, RS_BYTE, 64, 64, 64, 1, 1, 0, "%c", "%lX", "%X", cols(1), &kFormats[twin(1)], ncols(1), 0, &kFormats[1]},
    {RT_EBCDIC, RS_BYTE, 64, 64, 64, 1, 1, 0, "%c", "%lX", "%X", cols(2), &kFormats[twin(2)], ncols(2), 0, &kFormats[2]},
    {RT_OCTAL, RS_BYTE, 16, 16, 16, 1, 3, 1, "%o", "%lo", "%o", cols(3), &kFormats[twin(3)], ncols(3), 0, &kFormats[3]},
    {RT_OCTAL, RS_WORD, 8, 16, 16, 2, 6, 1, "%o", "%lo", "%o", cols(4), &kFormats[twin(4)], ncols(4), 0, &kFormats[4]},
    {RT_OCTAL, RS_DWORD, 4, 16, 16, 4, 11, 1, "%lo", "%lo", "%o", cols(5), &kFormats[twin(5)], ncols(5), 0, &kFormats[5]},
    {RT_DECIMAL, RS_BYTE, 16, 16, 16, 1, 3, 1, "%u", "%lu", "%u", cols(6), &kFormats[twin(6)], ncols(6), 0, &kFormats[6]},
    {RT_DECIMAL, RS_WORD, 8, 16, 16, 2, 5, 1, "%u", "%lu", "%u", cols(7), &kFormats[twin(7)], ncols(7), 0, &kFormats[7]},
    {RT_DECIMAL, RS_DWORD, 4, 16, 16, 4, 10, 1, "%lu", "%lu", "%u", cols(8), &kFormats[twin(8)], ncols(8), 0, &kFormats[8]},
    {RT_HEX, RS_BYTE, 16, 16, 16, 1, 2, 1, "%X", "%lX", "%X", cols(9), &kFormats[twin(9)], ncols(9), 16, &kFormats[9]},
    {RT_HEX, RS_WORD, 8, 16, 16, 2, 4, 1, "%X", "%lX", "%X", cols(10), &kFormats[twin(10)], ncols(10), 0, &kFormats[10]},
    {RT_HEX, RS_DWORD, 4, 16, 16, 4, 8, 1, "%lX", "%lX", "%X", cols(11), &kFormats[twin(11)], ncols(11), 0, &kFormats[11]},
    {RT_BINARY, RS_BYTE, 4, 4, 4, 1, 8, 0, "%X", "%lX", "%X", cols(12), &kFormats[twin(12)], ncols(12), 0, &kFormats[12]},
    {RT_BINARY, RS_WORD, 4, 8, 8, 2, 16, 0, "%X", "%lX", "%X", cols(13), &kFormats[twin(13)], ncols(13), 0, &kFormats[13]},
    {RT_BINARY, RS_DWORD, 2, 8, 8, 4, 32, 0, "%lX", "%lX", "%X", cols(14), &kFormats[twin(14)], ncols(14), 0, &kFormats[14]},
    // Pattern-entry twins: the row grid is the unit.
    {RT_ASCII, RS_BYTE, 32, 32, 1, 1, 1, 0, "%c", "%lX", "%X", cols(15), &kFormats[1], ncols(15), 0, &kFormats[15]},
    {RT_EBCDIC, RS_BYTE, 32, 32, 1, 1, 1, 0, "%c", "%lX", "%X", cols(16), &kFormats[2], ncols(16), 0, &kFormats[16]},
    {RT_OCTAL, RS_BYTE, 8, 8, 1, 1, 3, 1, "%o", "%lo", "%o", cols(17), &kFormats[3], ncols(17), 0, &kFormats[17]},
    {RT_OCTAL, RS_WORD, 4, 8, 2, 2, 6, 1, "%o", "%lo", "%o", cols(18), &kFormats[4], ncols(18), 0, &kFormats[18]},
    {RT_OCTAL, RS_DWORD, 2, 8, 4, 4, 11, 1, "%lo", "%lo", "%o", cols(19), &kFormats[5], ncols(19), 0, &kFormats[19]},
    {RT_DECIMAL, RS_BYTE, 8, 8, 1, 1, 3, 1, "%u", "%lu", "%u", cols(20), &kFormats[6], ncols(20), 0, &kFormats[20]},
    {RT_DECIMAL, RS_WORD, 4, 8, 2, 2, 5, 1, "%u", "%lu", "%u", cols(21), &kFormats[7], ncols(21), 0, &kFormats[21]},
    {RT_DECIMAL, RS_DWORD, 4, 16, 4, 4, 10, 1, "%lu", "%lu", "%u", cols(22), &kFormats[8], ncols(22), 0, &kFormats[22]},
    {RT_HEX, RS_BYTE, 8, 8, 1, 1, 2, 1, "%X", "%lX", "%X", cols(23), &kFormats[9], ncols(23), 16, &kFormats[23]},
    {RT_HEX, RS_WORD, 8, 16, 2, 2, 4, 1, "%X", "%lX", "%X", cols(24), &kFormats[10], ncols(24), 0, &kFormats[24]},
    {RT_HEX, RS_DWORD, 4, 16, 4, 4, 8, 1, "%lX", "%lX", "%X", cols(25), &kFormats[11], ncols(25), 0, &kFormats[25]},
    {RT_BINARY, RS_BYTE, 4, 4, 1, 1, 8, 0, "%X", "%lX", "%X", cols(26), &kFormats[12], ncols(26), 0, &kFormats[26]},
    {RT_BINARY, RS_WORD, 2, 4, 2, 2, 16, 0, "%X", "%lX", "%X", cols(27), &kFormats[13], ncols(27), 0, &kFormats[27]},
    {RT_BINARY, RS_DWORD, 1, 4, 4, 4, 32, 0, "%lX", "%lX", "%X", cols(28), &kFormats[14], ncols(28), 0, &kFormats[28]},
};

// Prints value in the radix of number_format ("%lX", "%lo", "%lu": all 64
// bits; "%X", "%o", "%u" for 16 bits, which keep only the low 16 bits, as a
// 16-bit machine prints a negative 16-bit value). Only these conversions (and
// the small-letter "%lx", "%x") are honoured; any other format text is copied
// as it stands.
void append_number(std::string& out, const char* number_format, Addr value) {
  const char* p = number_format ? number_format : "";
  if (*p != '%') {
    out += p;
    return;
  }
  ++p;
  bool wide = false;
  if (*p == 'l') {
    wide = true;
    ++p;
  }
  unsigned radix = 0;
  switch (*p) {
    case 'X':
    case 'x': radix = 16; break;
    case 'o': radix = 8; break;
    case 'u': radix = 10; break;
    default: break;
  }
  if (radix == 0 || p[1] != '\0') {
    out += number_format;
    return;
  }
  out += addr_text(wide ? value : (value & 0xFFFFu), radix, 0, ' ', *p == 'x');
}

// The value of c as a digit of any radix up to 16; 16 or more when it is none.
unsigned digit_of(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a') + 10u;
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A') + 10u;
  return 16;
}

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

const RowFormat* format_for(uint8_t type, uint8_t size) {
  for (int i = 0; i < kDisplayCount; ++i)
    if (kFormats[i].r_type == type && kFormats[i].r_size == size) return &kFormats[i];
  return nullptr;
}

const RowFormat* format_text() { return &kFormats[0]; }
const RowFormat* format_hex_bytes() { return &kFormats[9]; }
const RowFormat* format_table() { return kFormats; }
int format_count() { return kFormatCount; }

int format_column_count(const RowFormat* r) { return r != nullptr ? r->r_ncolumns : 0; }

bool format_is_entry(const RowFormat* r) {
  // std::less orders any two pointers, also a template outside the table.
  const std::less<const RowFormat*> before;
  const RowFormat* t = r->r_template;
  return !before(t, &kFormats[kDisplayCount]) && before(t, &kFormats[kFormatCount]);
}


unsigned type_radix(uint8_t r_type) { return r_type == RT_OCTAL ? 8 : r_type == RT_DECIMAL ? 10 : 16; }

unsigned format_radix(const char* number_format) {
  const char* p = number_format ? number_format : "";
  const size_t len = std::strlen(p);
  const char conv = len > 0 ? p[len - 1] : 'X';
  if (conv == 'o') return 8;
  if (conv == 'u' || conv == 'd') return 10;
  return 16;
}

std::string addr_text(Addr value, unsigned radix, size_t width, char pad, bool lower) {
  if (radix != 8 && radix != 10) radix = 16;
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";
  char text[24];  // 64 bits take at most 22 octal digits
  size_t at = sizeof text;
  do {
    text[--at] = digits[value % radix];
    value /= radix;
  } while (value != 0);
  const size_t len = sizeof text - at;
  std::string out(width > len ? width - len : 0, pad);
  out.append(text + at, len);
  return out;
}

bool scan_addr(const std::string& text, size_t& pos, unsigned radix, Addr& value, bool& negative) {
  size_t q = pos;
  while (q < text.size() && is_blank(text[q])) ++q;
  bool minus = false;
  if (q < text.size() && (text[q] == '+' || text[q] == '-')) minus = text[q++] == '-';
  if (radix == 16 && q + 2 < text.size() && text[q] == '0' && (text[q + 1] == 'x' || text[q + 1] == 'X') &&
      digit_of(text[q + 2]) < 16) {
    q += 2;
  }
  const Addr most = ~Addr{0};
  Addr v = 0;
  bool any = false;
  for (unsigned d; q < text.size() && (d = digit_of(text[q])) < radix; ++q) {
    any = true;
    v = v > (most - d) / radix ? most : v * radix + d;  // held at the largest, never wraps
  }
  if (!any) return false;
  pos = q;
  value = v;
  negative = minus;
  return true;
}

std::string radix_message(const char* tmpl, const char* number_format, Addr value) {
  return radix_message(tmpl, number_format, {value});
}

std::string radix_message(const char* tmpl, const char* number_format,
                          std::initializer_list<Addr> values) {
  std::string out;
  auto next = values.begin();
  for (const char* p = tmpl ? tmpl : ""; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && next != values.end()) {
      append_number(out, number_format, *next++);
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace zimb
