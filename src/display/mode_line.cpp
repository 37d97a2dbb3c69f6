// The mode line under each window's text rows: the state flags, the buffer
// and file names sharing the room the fields after them leave, the cursor's
// address and digit in the window's radix, the unit size and the shift.
#include "display/mode_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "caret_text.h"
#include "editor.h"
#include "row_format.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

// Columns a name takes on the screen: a control byte shows as a caret pair.
size_t shown_width(const std::string& name) {
  size_t n = 0;
  for (char c : name) n += is_control(static_cast<uint8_t>(c)) ? 2 : 1;
  return n;
}

// A name in exactly `width` columns: padded with blanks, or, when it is
// longer, as much of its end as fits after a '$' that marks the cut (the end
// of a path names the file). A caret pair is never cut in two.
void append_field(std::string& out, const std::string& name, size_t width) {
  if (width == 0) return;
  size_t from = 0;
  size_t shown = shown_width(name);
  if (shown > width) {
    out += '$';
    from = name.size();
    shown = 1;
    while (from > 0) {
      const size_t w = is_control(static_cast<uint8_t>(name[from - 1])) ? 2 : 1;
      if (shown + w > width) break;
      shown += w;
      --from;
    }
  }
  out.append(name, from, std::string::npos);
  if (shown < width) out.append(width - shown, ' ');
}

// Widths of the buffer-name and file-name fields within `room` columns. Each
// takes at least NAME_FIELD (padded); a longer name takes what it needs
// while the two fit. Otherwise the longer one gives way first, down to an
// even share, so the fields after the names always show whole.
std::pair<size_t, size_t> name_widths(size_t bname, size_t fname, size_t room) {
  constexpr size_t NAME_FIELD = 12;
  size_t b = std::max(bname, NAME_FIELD);
  size_t f = std::max(fname, NAME_FIELD);
  if (b + f <= room) return {b, f};
  const size_t half_b = room / 2;
  const size_t half_f = room - half_b;
  if (b <= half_b) return {b, room - b};
  if (f <= half_f) return {room - f, f};
  return {half_b, half_f};
}

// The cursor field of the mode line: the address in the format's radix, at
// least 8 digits with leading zeros (a larger address takes more), then the
// digit number d. False for a format of unknown kind.
bool cursor_field(const Window* w, Addr addr, unsigned d, std::string& out) {
  const char* kind = nullptr;
  char digit[8] = "";
  switch (w->w_format->r_type) {
    case RT_ASCII:
    case RT_TEXT: kind = "   ASCII"; break;
    case RT_EBCDIC: kind = "  EBCDIC"; break;
    case RT_HEX:
      std::snprintf(digit, sizeof digit, "%2X", d);
      kind = "   HEX";
      break;
    case RT_BINARY:
      std::snprintf(digit, sizeof digit, "%2X", d);
      kind = "   BIN";
      break;
    case RT_DECIMAL:
      std::snprintf(digit, sizeof digit, "%2u", d);
      kind = "   DEC";
      break;
    case RT_OCTAL:
      std::snprintf(digit, sizeof digit, "%2o", d);
      kind = " OCTAL";
      break;
    default:
      return false;
  }
  out = "CURSOR=" + addr_text(addr, format_radix(w->w_format->r_longfmt), 8, '0') + "," + digit + kind;
  return true;
}

// The unit-size field: null when a numeric format has an impossible size.
const char* size_field(const RowFormat* r) {
  if (r->r_type != RT_HEX && r->r_type != RT_DECIMAL && r->r_type != RT_OCTAL) return "   ";
  switch (r->r_size) {
    case RS_BYTE: return " 8 ";
    case RS_WORD: return " 16";
    case RS_DWORD: return " 32";
    default: return nullptr;
  }
}

}  // namespace

std::string mode_line_text(Editor& ed, const Window* w, int cols) {
  const Buffer* b = w->w_buffer;
  std::string text = "ZIMB";
  // Another program changed the file since it was read or saved: "!" beside
  // the "*", in the place of the "?" of a buffer cut short.
  text += b->b_disk.changed ? '!' : (b->b_flags & BF_TRUNCATED) ? '?' : ' ';
  text += (b->b_flags & BF_CHANGED) ? '*' : ' ';
  text += ed.store.insert_mode ? 'I' : 'O';
  if (b == ed.store.list_buffer) return text + " Buffer List ";
  if (b == ed.store.structure_buffer) return text + " Structure " + b->b_title;
  text += ' ';

  // The fields after the names are made first: they always show whole, and
  // the names share the columns left.
  std::string tail;
  if (b->b_flags & BF_READONLY) tail = " [RO]";
  else if (b->b_flags & BF_SIZELOCK) tail = " [WL]";
  else tail = " [RW]";
  const bool auto_save = ed.store.auto_save_on && !(b->b_flags & BF_READONLY) && !b->b_bname.empty();
  tail += auto_save ? "[AU]" : "    ";
  const RowFormat* r = w->w_format;
  const int digit = r->r_chars - w->w_unitpos - 1;
  std::string field;
  if (cursor_field(w, cursor_addr(w), digit > 0 ? static_cast<unsigned>(digit) : 0u, field))
    tail += field;
  else
    echo_message(ed, "ERROR: unknown r_type in display #3");
  if (const char* size = size_field(r)) tail += size;
  else echo_message(ed, "ERROR: unknown r_size in display ");
  char shift[16];
  std::snprintf(shift, sizeof shift, w->w_swap ? " S%X" : "  %X", static_cast<unsigned>(w->w_shift));
  tail += shift;

  constexpr const char* FILE_LABEL = " File: ";
  const int used = static_cast<int>(text.size() + std::strlen(FILE_LABEL) + tail.size());
  const size_t room = used < cols ? static_cast<size_t>(cols - used) : 0;
  const auto [bwidth, fwidth] = name_widths(shown_width(b->b_bname), shown_width(b->b_fname), room);
  append_field(text, b->b_bname, bwidth);
  text += FILE_LABEL;
  append_field(text, b->b_fname, fwidth);
  return text + tail;
}

}  // namespace zimb
