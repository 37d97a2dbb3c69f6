// The value types of overwrite-value and the encoder from text to bytes.
// Integers are read digit by digit, so that any number too large for its
// type, however long, is "out of range" rather than misread; floats go
// through strtof and strtod, which round correctly.
#include "edit/typed_value.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

namespace zimb {

namespace {

constexpr ValueType TYPES[] = {
    {"u8", ValueForm::Unsigned, 1, false},    {"i8", ValueForm::Signed, 1, false},
    {"u16le", ValueForm::Unsigned, 2, false}, {"u16be", ValueForm::Unsigned, 2, true},
    {"i16le", ValueForm::Signed, 2, false},   {"i16be", ValueForm::Signed, 2, true},
    {"u32le", ValueForm::Unsigned, 4, false}, {"u32be", ValueForm::Unsigned, 4, true},
    {"i32le", ValueForm::Signed, 4, false},   {"i32be", ValueForm::Signed, 4, true},
    {"u64le", ValueForm::Unsigned, 8, false}, {"u64be", ValueForm::Unsigned, 8, true},
    {"i64le", ValueForm::Signed, 8, false},   {"i64be", ValueForm::Signed, 8, true},
    {"f32le", ValueForm::Float, 4, false},    {"f32be", ValueForm::Float, 4, true},
    {"f64le", ValueForm::Float, 8, false},    {"f64be", ValueForm::Float, 8, true},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(const char* text) {
  std::string_view s(text);
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

void store(const ValueType& t, uint64_t bits, uint8_t* out) {
  for (int i = 0; i < t.size; ++i) out[t.big ? t.size - 1 - i : i] = static_cast<uint8_t>(bits >> (8 * i));
}

std::string malformed(const ValueType& t) { return std::string("ERROR: Malformed number for ") + t.name; }

std::string out_of_range(const ValueType& t) {
  const int bits = 8 * t.size;
  std::string range;
  if (t.form == ValueForm::Unsigned) {
    const uint64_t max = bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
    range = "0 to " + std::to_string(max);
  } else if (t.form == ValueForm::Signed) {
    const int64_t max = static_cast<int64_t>((uint64_t{1} << (bits - 1)) - 1);
    range = std::to_string(-max - 1) + " to " + std::to_string(max);
  }
  return std::string("ERROR: Out of range for ") + t.name + (range.empty() ? "" : ": " + range);
}

std::string encode_integer(const ValueType& t, std::string_view s, uint8_t* out) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return malformed(t);
  uint64_t magnitude = 0;
  bool too_big = false;
  for (char c : s) {
    const auto d = static_cast<unsigned>(digit_value(c));
    if (d >= base) return malformed(t);
    if (magnitude > (UINT64_MAX - d) / base) too_big = true;
    magnitude = magnitude * base + d;
  }
  const int bits = 8 * t.size;
  uint64_t limit = 0;  // the largest magnitude the type takes with this sign
  if (t.form == ValueForm::Unsigned) {
    limit = negative ? 0 : bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
  } else {
    limit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
  }
  if (too_big || magnitude > limit) return out_of_range(t);
  store(t, negative ? ~magnitude + 1 : magnitude, out);
  return "";
}

std::string encode_float(const ValueType& t, std::string_view s, uint8_t* out) {
  if (s.empty()) return malformed(t);
  const std::string text(s);
  char* end = nullptr;
  errno = 0;
  uint64_t bits = 0;
  bool overflow = false;
  if (t.size == 4) {
    const float v = std::strtof(text.c_str(), &end);
    overflow = errno == ERANGE && std::isinf(v);
    bits = std::bit_cast<uint32_t>(v);
  } else {
    const double v = std::strtod(text.c_str(), &end);
    overflow = errno == ERANGE && std::isinf(v);
    bits = std::bit_cast<uint64_t>(v);
  }
  // strtod skips leading blanks itself; a number must start the text.
  if (end != text.c_str() + text.size() || is_blank(text.front())) return malformed(t);
  // A value too small for the type is rounded to the nearest it holds (zero
  // at worst), as a decimal always is; one too large has no such value.
  if (overflow) return out_of_range(t);
  store(t, bits, out);
  return "";
}

}  // namespace

const ValueType* value_type(const char* name) {
  for (const ValueType& t : TYPES)
    if (std::strcmp(t.name, name) == 0) return &t;
  return nullptr;
}

std::vector<const char*> value_type_names() {
  std::vector<const char*> names;
  names.reserve(std::size(TYPES));
  for (const ValueType& t : TYPES) names.push_back(t.name);
  return names;
}

std::string encode_value(const ValueType& t, const char* text, uint8_t* out) {
  const std::string_view s = trimmed(text);
  return t.form == ValueForm::Float ? encode_float(t, s, out) : encode_integer(t, s, out);
}

}  // namespace zimb
