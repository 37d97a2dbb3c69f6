// The values pane's text. Each item is a label and a value field of fixed
// width (the widest text the value can have), so the pane never shifts as the
// cursor moves; the items are packed in one fixed order into rows. Numbers go
// through to_chars and dates through our own calendar arithmetic: no locale,
// no time zone, nothing slow.
#include "display/value_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace zimb {

namespace {

enum class Kind : uint8_t { U8, I8, Oct, Bin, U16, I16, U32, I32, U64, I64, F32, F64, Utf8, T32, T64, Dos, FileTime, Guid, Uleb, Sleb };

// One item: a single value, or a pair (little-endian then big-endian) that
// is never split between rows.
struct Item {
  Kind kind;
  const char* label;      // the first (little-endian) label of a pair
  const char* be_label;   // the big-endian label, or nullptr for a single value
  int value_width;        // the widest text of one value
};

// The fixed order. Each row at 80 columns holds a wide item and what fills
// it up: u16+u64, the byte's u8/i8/octal+i64, binary+i16+i32, u32+f32, f64,
// UTF-8+t32, t64+DOS, FILETIME+uleb, GUID+sleb: nine rows. Wider screens
// take more of them in a row.
constexpr Item ITEMS[] = {
    {Kind::U16, "u16le", "u16be", 5},
    {Kind::U64, "u64le", "u64be", 20},
    {Kind::U8, "u8", nullptr, 3},
    {Kind::I8, "i8", nullptr, 4},
    {Kind::Oct, "oct", nullptr, 3},
    {Kind::I64, "i64le", "i64be", 20},
    {Kind::Bin, "bin", nullptr, 8},
    {Kind::I16, "i16le", "i16be", 6},
    {Kind::I32, "i32le", "i32be", 11},
    {Kind::U32, "u32le", "u32be", 10},
    // The shortest text that reads back as the same value: at most 9
    // significant digits for a float, 17 for a double, with sign, point and
    // a two- or three-digit exponent.
    {Kind::F32, "f32le", "f32be", 15},
    {Kind::F64, "f64le", "f64be", 24},
    {Kind::Utf8, "utf8", nullptr, 12},      // U+10FFFF 'x'
    {Kind::T32, "t32le", "t32be", 20},      // 2026-12-14T19:17:48Z
    {Kind::T64, "t64le", "t64be", 20},
    {Kind::Dos, "dos", nullptr, 19},        // local time: no zone letter
    {Kind::FileTime, "filetime", nullptr, 28},  // 2026-12-14T19:17:48.1234567Z
    {Kind::Uleb, "uleb", nullptr, 25},      // 18446744073709551615 (10)
    {Kind::Guid, "guid", nullptr, 38},
    {Kind::Sleb, "sleb", nullptr, 25},
};

constexpr int SEPARATOR = 2;  // blanks between items

int label_width(const char* label) { return static_cast<int>(std::strlen(label)); }

int item_width(const Item& item) {
  const int one = label_width(item.label) + 1 + item.value_width;
  return item.be_label == nullptr ? one : one + SEPARATOR + label_width(item.be_label) + 1 + item.value_width;
}

// The first item of each row at this width, and the end: items go into a row
// while they fit; one wider than the row takes a row to itself (and is cut).
template <typename Visit>
void pack(int width, Visit&& start_row) {
  int used = -1;
  for (size_t i = 0; i < std::size(ITEMS); ++i) {
    const int w = item_width(ITEMS[i]);
    if (used < 0 || used + SEPARATOR + w > width) {
      start_row(i);
      used = w;
    } else {
      used += SEPARATOR + w;
    }
  }
}

uint64_t load(const uint8_t* b, int n, bool big) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v |= uint64_t{b[big ? n - 1 - i : i]} << (8 * i);
  return v;
}

int64_t sign_extend(uint64_t v, int n) {
  const int shift = 64 - 8 * n;
  return static_cast<int64_t>(v << shift) >> shift;
}

// Writers: each puts the value's text at out and returns its length, 0 for
// a blank value.
int put_unsigned(char* out, uint64_t v, int base = 10) {
  return static_cast<int>(std::to_chars(out, out + 24, v, base).ptr - out);
}

int put_signed(char* out, int64_t v) { return static_cast<int>(std::to_chars(out, out + 24, v).ptr - out); }

template <typename F>
int put_float(char* out, F v) {
  if (std::isnan(v)) {
    std::memcpy(out, "nan", 3);
    return 3;
  }
  // to_chars writes inf and -inf itself.
  return static_cast<int>(std::to_chars(out, out + 32, v).ptr - out);
}

int put_binary(char* out, uint8_t byte) {
  for (int i = 0; i < 8; ++i) out[i] = (byte >> (7 - i)) & 1 ? '1' : '0';
  return 8;
}

char* digits(char* out, int64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return out + n;
}

// The civil date of a day count from 1970-01-01 (proleptic Gregorian): the
// days are split into 400-year eras of 146097 days, each counted from March
// so that the leap day ends the year.
void civil_from_days(int64_t z, int64_t& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;                                  // [0, 146096]
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);           // [0, 365]
  const int64_t mp = (5 * doy + 2) / 153;                                // [0, 11], March first
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// YYYY-MM-DDTHH:MM:SS for y in 0..9999.
char* put_date_time(char* out, int64_t y, int mo, int d, int h, int mi, int s) {
  out = digits(out, y, 4);
  *out++ = '-';
  out = digits(out, mo, 2);
  *out++ = '-';
  out = digits(out, d, 2);
  *out++ = 'T';
  out = digits(out, h, 2);
  *out++ = ':';
  out = digits(out, mi, 2);
  *out++ = ':';
  return digits(out, s, 2);
}

// Seconds since 1970-01-01T00:00:00Z as UTC; the day is split off with the
// remainder kept positive so that times before 1970 would work too.
char* put_unix(char* out, int64_t t) {
  int64_t days = t / 86400;
  int64_t secs = t % 86400;
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  int64_t y = 0;
  int m = 0;
  int d = 0;
  civil_from_days(days, y, m, d);
  return put_date_time(out, y, m, d, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                       static_cast<int>(secs % 60));
}

// Plausible times, shown; anything else is taken for some other kind of
// number and left blank: 1970-01-01T00:00:00Z to 2099-12-31T23:59:59Z for
// Unix times and FILETIMEs.
constexpr int64_t UNIX_FIRST = 0;
constexpr int64_t UNIX_LAST = 4102444799;             // 2099-12-31T23:59:59Z
constexpr uint64_t FILETIME_TICKS = 10000000;         // 100 ns ticks per second
constexpr uint64_t FILETIME_1970 = 11644473600 * FILETIME_TICKS;  // 1601 to 1970
constexpr uint64_t FILETIME_LAST = FILETIME_1970 + (uint64_t{UNIX_LAST} + 1) * FILETIME_TICKS - 1;

int put_time(char* out, int64_t t) {
  if (t < UNIX_FIRST || t > UNIX_LAST) return 0;
  char* end = put_unix(out, t);
  *end++ = 'Z';
  return static_cast<int>(end - out);
}

int put_filetime(char* out, uint64_t ticks) {
  if (ticks < FILETIME_1970 || ticks > FILETIME_LAST) return 0;
  const uint64_t since = ticks - FILETIME_1970;
  char* end = put_unix(out, static_cast<int64_t>(since / FILETIME_TICKS));
  *end++ = '.';
  end = digits(end, static_cast<int64_t>(since % FILETIME_TICKS), 7);
  *end++ = 'Z';
  return static_cast<int>(end - out);
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A DOS date and time: the time word (hour 5 bits, minute 6, seconds/2 5)
// then the date word (years since 1980 7 bits, month 4, day 5), each little-
// endian. Shown only when every field is valid (1980 to 2107, a real day of
// the month, up to 23:59:58): zero bytes, say, have no month and stay blank.
int put_dos(char* out, const uint8_t* b) {
  const auto time = static_cast<unsigned>(load(b, 2, false));
  const auto date = static_cast<unsigned>(load(b + 2, 2, false));
  const int hour = static_cast<int>(time >> 11);
  const int minute = static_cast<int>((time >> 5) & 0x3F);
  const int second = static_cast<int>((time & 0x1F) * 2);
  const int year = static_cast<int>((date >> 9) + 1980);
  const int month = static_cast<int>((date >> 5) & 0x0F);
  const int day = static_cast<int>(date & 0x1F);
  static constexpr int MONTH_DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (hour > 23 || minute > 59 || second > 58 || month < 1 || month > 12 || day < 1) return 0;
  const int last = MONTH_DAYS[month - 1] + (month == 2 && leap(year) ? 1 : 0);
  if (day > last) return 0;
  return static_cast<int>(put_date_time(out, year, month, day, hour, minute, second) - out);
}

constexpr char HEX[] = "0123456789ABCDEF";

char* put_hex_bytes(char* out, const uint8_t* b, std::initializer_list<int> order) {
  for (int i : order) {
    *out++ = HEX[b[i] >> 4];
    *out++ = HEX[b[i] & 0x0F];
  }
  return out;
}

// The usual text of a GUID: the first three fields little-endian, the last
// eight bytes as they stand.
int put_guid(char* out, const uint8_t* b) {
  char* p = out;
  *p++ = '{';
  p = put_hex_bytes(p, b, {3, 2, 1, 0});
  *p++ = '-';
  p = put_hex_bytes(p, b, {5, 4});
  *p++ = '-';
  p = put_hex_bytes(p, b, {7, 6});
  *p++ = '-';
  p = put_hex_bytes(p, b, {8, 9});
  *p++ = '-';
  p = put_hex_bytes(p, b, {10, 11, 12, 13, 14, 15});
  *p++ = '}';
  return static_cast<int>(p - out);
}

// The UTF-8 character starting at b: only a complete, shortest-form sequence
// of a scalar value (no surrogate, nothing past U+10FFFF). The pane's text is
// ASCII, one column a character as the screen stores it, so only a printable
// ASCII character is shown itself; any other is shown by its code point.
int put_utf8(char* out, const uint8_t* b, size_t count) {
  if (count == 0) return 0;
  const uint8_t lead = b[0];
  int n = 0;
  uint32_t cp = 0;
  uint8_t low = 0x80;   // the range of the second byte, narrowed for the
  uint8_t high = 0xBF;  // leads whose other second bytes are overlong or out of range
  if (lead < 0x80) {
    n = 1;
    cp = lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    cp = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (count < static_cast<size_t>(n)) return 0;
  for (int i = 1; i < n; ++i) {
    const uint8_t c = b[i];
    if (i == 1 ? (c < low || c > high) : (c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3Fu);
  }
  char* p = out;
  *p++ = 'U';
  *p++ = '+';
  const int hex_digits = cp > 0xFFFFF ? 6 : cp > 0xFFFF ? 5 : 4;
  for (int i = hex_digits - 1; i >= 0; --i) *p++ = HEX[(cp >> (4 * i)) & 0x0F];
  if (cp >= 0x20 && cp < 0x7F) {
    *p++ = ' ';
    *p++ = '\'';
    *p++ = static_cast<char>(cp);
    *p++ = '\'';
  }
  return static_cast<int>(p - out);
}

// LEB128 from b on: 1 to 10 bytes, the last with its top bit clear. Blank
// when it does not end within the bytes available or within 10 bytes, or
// when its value does not fit 64 bits; the bytes it took follow in brackets.
int put_leb(char* out, const uint8_t* b, size_t count, bool is_signed) {
  uint64_t v = 0;
  int shift = 0;
  size_t n = 0;
  for (;;) {
    if (n == count || n == 10) return 0;
    const uint8_t c = b[n++];
    const uint64_t payload = c & 0x7Fu;
    if (shift == 63) {
      // The tenth byte holds bit 63; the rest of it must be zero (unsigned)
      // or copies of bit 63 (signed).
      if (is_signed ? (payload != 0 && payload != 0x7F) : payload > 1) return 0;
    }
    v |= payload << shift;
    shift += 7;
    if ((c & 0x80) == 0) {
      if (is_signed && shift < 64 && (c & 0x40) != 0) v |= ~uint64_t{0} << shift;
      break;
    }
  }
  int len = is_signed ? put_signed(out, static_cast<int64_t>(v)) : put_unsigned(out, v);
  out[len++] = ' ';
  out[len++] = '(';
  len += put_unsigned(out + len, n);
  out[len++] = ')';
  return len;
}

// The text of one value (big-endian for the second of a pair); 0 when it is
// blank because it needs more bytes than there are.
int value_text(Kind kind, bool big, const uint8_t* b, size_t count, char* out) {
  auto have = [&](size_t n) { return count >= n; };
  switch (kind) {
    case Kind::U8: return have(1) ? put_unsigned(out, b[0]) : 0;
    case Kind::I8: return have(1) ? put_signed(out, static_cast<int8_t>(b[0])) : 0;
    case Kind::Oct: return have(1) ? put_unsigned(out, b[0], 8) : 0;
    case Kind::Bin: return have(1) ? put_binary(out, b[0]) : 0;
    case Kind::U16: return have(2) ? put_unsigned(out, load(b, 2, big)) : 0;
    case Kind::I16: return have(2) ? put_signed(out, sign_extend(load(b, 2, big), 2)) : 0;
    case Kind::U32: return have(4) ? put_unsigned(out, load(b, 4, big)) : 0;
    case Kind::I32: return have(4) ? put_signed(out, sign_extend(load(b, 4, big), 4)) : 0;
    case Kind::U64: return have(8) ? put_unsigned(out, load(b, 8, big)) : 0;
    case Kind::I64: return have(8) ? put_signed(out, static_cast<int64_t>(load(b, 8, big))) : 0;
    case Kind::F32:
      return have(4) ? put_float(out, std::bit_cast<float>(static_cast<uint32_t>(load(b, 4, big)))) : 0;
    case Kind::F64: return have(8) ? put_float(out, std::bit_cast<double>(load(b, 8, big))) : 0;
    case Kind::Utf8: return put_utf8(out, b, count);
    case Kind::T32: return have(4) ? put_time(out, sign_extend(load(b, 4, big), 4)) : 0;
    case Kind::T64: return have(8) ? put_time(out, static_cast<int64_t>(load(b, 8, big))) : 0;
    case Kind::Dos: return have(4) ? put_dos(out, b) : 0;
    case Kind::FileTime: return have(8) ? put_filetime(out, load(b, 8, false)) : 0;
    case Kind::Guid: return have(16) ? put_guid(out, b) : 0;
    case Kind::Uleb: return put_leb(out, b, count, false);
    case Kind::Sleb: return put_leb(out, b, count, true);
  }
  return 0;
}

// Appends "label value" with the value padded to its field.
void append_value(std::string& row, const char* label, const Item& item, bool big, const uint8_t* b, size_t count) {
  row += label;
  row += ' ';
  char text[48];
  const int len = std::min(value_text(item.kind, big, b, count, text), item.value_width);
  row.append(text, static_cast<size_t>(len));
  row.append(static_cast<size_t>(item.value_width - len), ' ');
}

}  // namespace

std::vector<std::string> value_rows(const uint8_t* bytes, size_t count, int width) {
  count = std::min(count, VALUE_BYTES);
  std::vector<std::string> rows;
  std::vector<size_t> starts;
  pack(width, [&](size_t first) { starts.push_back(first); });
  rows.reserve(starts.size());
  for (size_t r = 0; r < starts.size(); ++r) {
    const size_t end = r + 1 < starts.size() ? starts[r + 1] : std::size(ITEMS);
    std::string row;
    row.reserve(static_cast<size_t>(std::max(width, 0)) + 64);
    for (size_t i = starts[r]; i < end; ++i) {
      const Item& item = ITEMS[i];
      if (i != starts[r]) row.append(SEPARATOR, ' ');
      append_value(row, item.label, item, false, bytes, count);
      if (item.be_label != nullptr) {
        row.append(SEPARATOR, ' ');
        append_value(row, item.be_label, item, true, bytes, count);
      }
    }
    if (row.size() > static_cast<size_t>(std::max(width, 0))) row.resize(static_cast<size_t>(std::max(width, 0)));
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

int value_rows_height(int width) {
  int rows = 0;
  pack(width, [&](size_t) { ++rows; });
  return rows;
}

}  // namespace zimb
