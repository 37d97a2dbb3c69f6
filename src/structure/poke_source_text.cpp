// Checks of the text given to the structure engine's compiler, and the
// reading of its error text.
#include "structure/poke_source_text.h"

#include <cstring>

namespace zimb {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_decimal(char c) { return c >= '0' && c <= '9'; }
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

bool is_digit_of(char c, int radix) {
  if (radix == 16) return is_decimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  return c >= '0' && c < static_cast<char>('0' + radix);
}

bool one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The end of the name starting at at ("[A-Za-z_][A-Za-z0-9_]*", with '-'
// after the first character when dashes), or at when there is none.
size_t scan_name(const std::string& t, size_t at, bool dashes) {
  if (at >= t.size() || !is_letter(t[at])) return at;
  size_t end = at + 1;
  while (end < t.size() && (is_letter(t[end]) || is_decimal(t[end]) || (dashes && t[end] == '-'))) ++end;
  return end;
}

// The end of the integer literal starting at at: a sign, a radix prefix,
// digits with '_' between them, and the width and signedness suffixes; or
// npos when there is none.
size_t scan_integer(const std::string& t, size_t at) {
  if (at < t.size() && t[at] == '-') ++at;
  int radix = 10;
  if (at + 1 < t.size() && t[at] == '0' && one_of(t[at + 1], "xXoObB")) {
    const char r = t[at + 1];
    radix = r == 'x' || r == 'X' ? 16 : r == 'o' || r == 'O' ? 8 : 2;
    at += 2;
  }
  if (at >= t.size() || !is_digit_of(t[at], radix)) return std::string::npos;
  while (at < t.size() && (is_digit_of(t[at], radix) || t[at] == '_')) ++at;
  if (at < t.size() && one_of(t[at], "uU")) {
    ++at;
    if (at < t.size() && one_of(t[at], "lLhHbBnN")) ++at;
  } else if (at < t.size() && one_of(t[at], "lLhHbBnN")) {
    ++at;
    if (at < t.size() && one_of(t[at], "uU")) ++at;
  }
  return at;
}

bool is_string_literal(const std::string& t) {
  if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    if (is_control(t[i]) || t[i] == '"') return false;
    if (t[i] == '\\') {
      ++i;
      if (i + 1 >= t.size() || is_control(t[i])) return false;
    }
  }
  return true;
}

bool all_decimal(const std::string& t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!is_decimal(c)) return false;
  return true;
}

}  // namespace

bool poke_literal_ok(const std::string& text) {
  if (!text.empty() && text[0] == '"') return is_string_literal(text);
  const size_t end = scan_integer(text, 0);
  if (end == std::string::npos) return false;
  if (end == text.size()) return true;
  if (text[end] != '#') return false;
  const size_t unit = end + 1;
  if (unit < text.size() && text[unit] >= '1' && text[unit] <= '9') return all_decimal(text.substr(unit));
  return unit < text.size() && scan_name(text, unit, false) == text.size();
}

bool poke_lvalue_ok(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '.') {
      const size_t end = scan_name(text, at + 1, false);
      if (end == at + 1) return false;
      at = end;
    } else if (text[at] == '[') {
      const size_t close = text.find(']', at);
      if (close == std::string::npos || !all_decimal(text.substr(at + 1, close - at - 1))) return false;
      at = close + 1;
    } else {
      return false;
    }
  }
  return true;
}

bool poke_name_ok(const std::string& text, bool module) {
  return !text.empty() && scan_name(text, 0, module) == text.size();
}

void poke_compile_error(const std::string& text, const std::string& fallback, StructureError& error) {
  static constexpr const char* MARK = ": error: ";
  error.text = text;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    // FILE:LINE:COL: error: WHAT
    const size_t mark = line.find(MARK);
    if (mark == std::string::npos) continue;
    const size_t col = line.rfind(':', mark - 1);
    if (col == std::string::npos || col == 0) continue;
    const size_t row = line.rfind(':', col - 1);
    if (row == std::string::npos) continue;
    const std::string line_number = line.substr(row + 1, col - row - 1);
    if (!all_decimal(line.substr(col + 1, mark - col - 1)) || !all_decimal(line_number) || line_number.size() > 9)
      continue;
    const std::string file = line.substr(0, row);
    const std::string what = line.substr(mark + std::strlen(MARK));
    error.line = std::stoi(line_number);
    if (file != "<stdin>") error.file = file;
    const size_t slash = error.file.rfind('/');
    error.message = error.file.empty() ? "ERROR: " + what
                                       : "ERROR: " + error.file.substr(slash == std::string::npos ? 0 : slash + 1) +
                                             ":" + line_number + ": " + what;
    return;
  }
  error.message = fallback;
}

}  // namespace zimb
