// Digits typed in the numeric modes change the unit under the cursor in place:
// the unit's bytes are read, the digit's bits are put into them in the
// window's byte order, and the bytes are stored back through the store's
// overwrite primitive. A digit at the buffer end first appends a zero unit.
#include "edit/digit_entry.h"

#include <cstdio>
#include <cstdlib>

#include "display/row_text.h"
#include "editor.h"
#include "row_format.h"
#include "store/edit_target.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr int MAX_UNIT = 4;

void refuse(Editor& ed, KeyCode key) {
  ed.hooks.bad_key(ed, key);
}

// Appends m zero bytes at the end and puts the cursor back on the grid at
// the given address.
Result append_zeros(EditTarget& t, uint32_t m, int64_t back_to) {
  t.move(static_cast<int64_t>(t.end()), Move::TO, Fit::EXACT);
  const Result result = t.insert(static_cast<uint16_t>(m), 0);
  t.move(back_to, Move::TO, Fit::GRID);
  if (result == TRUE) t.changed(WF_HARD);
  return result;
}

// The r_unit bytes of the unit under the cursor; false if they are not all
// there (complete_unit has run before, so they are).
bool read_unit(const EditTarget& t, uint8_t* unit) {
  const int u = t.format()->r_unit;
  return t.read(unit, u) == u;
}

// Stores the unit's bytes back from the cursor on; the cursor stays put.
void write_unit(EditTarget& t, const uint8_t* unit) { t.put(t.cursor(), unit, t.format()->r_unit); }

int hex_value(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte of the unit that holds digit k: counted from the unit's first byte
// when k runs from the least significant digit (w_swap 1), else from the
// most significant.
int digit_index(EditTarget& t) {
  const int d = t.format()->r_chars - t.unitpos() - 1;
  return t.swap() ? d : t.unitpos();
}

void put_hex(EditTarget& t, uint8_t* unit, int value) {
  uint8_t& byte = unit[digit_index(t) / 2];
  if (t.unitpos() & 1) {
    byte = static_cast<uint8_t>((byte & 0xF0) | value);
  } else {
    byte = static_cast<uint8_t>((byte & 0x0F) | (value << 4));
  }
}

void put_binary(EditTarget& t, uint8_t* unit, bool one) {
  const int d = t.format()->r_chars - t.unitpos() - 1;
  uint8_t& byte = unit[digit_index(t) / 8];
  const auto bit = static_cast<uint8_t>(1u << (d % 8));
  byte = one ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

// Octal digit d holds bits 3d to 3d + 2 of the unit's value; bits beyond the
// unit are dropped.
void put_octal(EditTarget& t, uint8_t* unit, uint32_t value) {
  const int u = t.format()->r_unit;
  const int d = t.format()->r_chars - t.unitpos() - 1;
  const uint32_t v = value << (3 * d);
  const uint32_t mask = uint32_t{7} << (3 * d);
  for (int i = 0; i < u; ++i) {
    uint8_t& byte = unit[t.swap() ? i : u - 1 - i];
    const auto vb = static_cast<uint8_t>(v >> (8 * i));
    const auto mb = static_cast<uint8_t>(mask >> (8 * i));
    byte = static_cast<uint8_t>((byte & ~mb) | vb);
  }
}

// The unit's value as r_chars decimal digits with leading zeros, and the
// largest value it can hold.
bool decimal_text(EditTarget& t, const uint8_t* unit, char* text, size_t size, const char*& limit) {
  switch (t.format()->r_size) {
    case RS_BYTE:
      std::snprintf(text, size, "%03u", static_cast<unsigned>(unit[0]));
      limit = "255";
      return true;
    case RS_WORD:
      std::snprintf(text, size, "%05u", static_cast<unsigned>(unit_word(unit, t.swap())));
      limit = "65535";
      return true;
    case RS_DWORD:
      std::snprintf(text, size, "%010lu", static_cast<unsigned long>(unit_dword(unit, t.swap())));
      limit = "4294967295";
      return true;
    default:
      return false;
  }
}

// Stores a value into the unit's bytes in the window's byte order.
void put_value(EditTarget& t, uint8_t* unit, uint32_t value) {
  const int u = t.format()->r_unit;
  for (int i = 0; i < u; ++i) unit[t.swap() ? i : u - 1 - i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// The last unit starts at s, the grid point before the buffer end; it is a
// signed quantity, so that in an empty buffer (s below 0) the cursor counts
// as past the last unit and a whole unit is added. When the cursor lands on
// a unit that still runs past the end (a shifted grid over a buffer of one or
// two bytes), the rest of that unit is appended as well.
Result complete_unit(Editor& ed) {
  const CurrentTarget t(ed);
  const int64_t u = t->format()->r_unit;
  const auto e = static_cast<int64_t>(t->end());
  int64_t s = (e & ~(u - 1)) + t->shift();
  if (s >= e) s -= u;
  const auto c = static_cast<int64_t>(t->cursor());
  const int64_t m = c > s ? u : c == s ? u - (e - s) : 0;
  if (m > 0) {
    const Result result = append_zeros(*t, static_cast<uint32_t>(m), c);
    if (result != TRUE) return result;
  }
  const auto start = static_cast<int64_t>(t->cursor());
  const auto end = static_cast<int64_t>(t->end());
  if (start + u > end) return append_zeros(*t, static_cast<uint32_t>(start + u - end), start);
  return TRUE;
}

bool decimal_digit_ok(char* text, const char* limit, char c, int i) {
  if (c < '0' || c > '9') return false;
  text[i] = c;
  for (int k = 0; text[k] != '\0' && limit[k] != '\0'; ++k) {
    if (text[k] != limit[k]) return text[k] < limit[k];
  }
  return true;
}

std::optional<Result> enter_digit(Editor& ed, uint8_t c, KeyCode key) {
  const CurrentTarget target(ed);
  EditTarget& t = *target;
  const uint8_t type = t.format()->r_type;
  // The digit index always lies within the unit; one left over from a
  // format with longer units starts again at the first digit.
  if (t.unitpos() < 0 || t.unitpos() >= t.format()->r_chars) t.unitpos() = 0;
  int value = -1;
  if (type == RT_HEX) {
    value = hex_value(c);
  } else if (type == RT_BINARY) {
    value = (c == '0' || c == '1') ? c - '0' : -1;
  } else if (type == RT_OCTAL) {
    // The leading digit holds two bits of a byte or a double word, one of a word.
    const int top = t.unitpos() != 0 ? '7' : t.format()->r_size == RS_WORD ? '1' : '3';
    value = (c >= '0' && c <= top) ? c - '0' : -1;
  }
  if (type != RT_DECIMAL && value < 0) {
    refuse(ed, key);
    return FALSE;
  }

  // Decimal completes the unit before it looks at the key.
  const Result completed = complete_unit(ed);
  if (completed != TRUE) return completed;
  uint8_t unit[MAX_UNIT] = {};
  if (!read_unit(t, unit)) return FALSE;
  switch (type) {
    case RT_HEX: put_hex(t, unit, value); break;
    case RT_BINARY: put_binary(t, unit, value == 1); break;
    case RT_OCTAL: put_octal(t, unit, static_cast<uint32_t>(value)); break;
    default: {
      char text[16] = {};
      const char* limit = nullptr;
      if (!decimal_text(t, unit, text, sizeof text, limit)) {
        echo_message(ed, "ERROR: unknown r_size in random #2");
        return std::nullopt;
      }
      if (!decimal_digit_ok(text, limit, static_cast<char>(c), t.unitpos())) {
        refuse(ed, key);
        return TRUE;
      }
      put_value(t, unit, static_cast<uint32_t>(std::strtoul(text, nullptr, 10)));
      break;
    }
  }
  write_unit(t, unit);
  return std::nullopt;
}

}  // namespace zimb
