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
#include "display/screen.h"
#include "editor.h"
#include "row_format.h"
#include "store/position.h"
#include "term/echo.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

void vt_puts(Editor& ed, const char* s) {
  while (*s) vt_putc(ed, static_cast<uint8_t>(*s++));
}

// Columns a name takes on the screen: a control byte shows as a caret pair.
size_t shown_width(const std::string& name) {
  size_t n = 0;
  for (char c : name) n += is_control(static_cast<uint8_t>(c)) ? 2 : 1;
  return n;
}

// A name in exactly `width` columns: padded with blanks, or, when it is
// longer, as much of its end as fits after a '$' that marks the cut (the end
// of a path names the file). A caret pair is never cut in two.
void vt_field(Editor& ed, const std::string& name, size_t width) {
  if (width == 0) return;
  size_t from = 0;
  size_t shown = shown_width(name);
  if (shown > width) {
    vt_putc(ed, '$');
    from = name.size();
    shown = 1;
    while (from > 0) {
      const size_t w = is_control(static_cast<uint8_t>(name[from - 1])) ? 2 : 1;
      if (shown + w > width) break;
      shown += w;
      --from;
    }
  }
  for (size_t i = from; i < name.size(); ++i) vt_putc(ed, static_cast<uint8_t>(name[i]));
  for (; shown < width; ++shown) vt_putc(ed, ' ');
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

void vt_pad_to_end(Editor& ed) {
  while (ed.screen.vt_col < screen_columns(ed)) vt_putc(ed, ' ');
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

// Draws the window's mode line (inverse) into the row below its text rows.
void mode_line(Editor& ed, const Window* w) {
  const int row = w->w_toprow + w->w_rows;
  VideoRow* v = virtual_row(ed, row);
  if (v == nullptr) return;
  const Buffer* b = w->w_buffer;
  v->v_color = 2;
  v->v_flags |= VFCHG;
  std::fill(v->v_attr.begin(), v->v_attr.end(), static_cast<uint8_t>(CELL_PLAIN));
  vt_move(ed, row, 0);
  vt_puts(ed, "ZIMB");
  // Another program changed the file since it was read or saved: "!" beside
  // the "*", in the place of the "?" of a buffer cut short.
  vt_putc(ed, b->b_disk.changed ? '!' : (b->b_flags & BF_TRUNCATED) ? '?' : ' ');
  vt_putc(ed, (b->b_flags & BF_CHANGED) ? '*' : ' ');
  vt_putc(ed, ed.store.insert_mode ? 'I' : 'O');
  if (b == ed.store.list_buffer) {
    vt_puts(ed, " Buffer List ");
    vt_pad_to_end(ed);
    return;
  }
  vt_putc(ed, ' ');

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
  char text[16];
  std::snprintf(text, sizeof text, w->w_swap ? " S%X" : "  %X", static_cast<unsigned>(w->w_shift));
  tail += text;

  constexpr const char* FILE_LABEL = " File: ";
  const int used = ed.screen.vt_col + static_cast<int>(std::strlen(FILE_LABEL) + tail.size());
  const size_t room = used < screen_columns(ed) ? static_cast<size_t>(screen_columns(ed) - used) : 0;
  const auto [bwidth, fwidth] = name_widths(shown_width(b->b_bname), shown_width(b->b_fname), room);
  vt_field(ed, b->b_bname, bwidth);
  vt_puts(ed, FILE_LABEL);
  vt_field(ed, b->b_fname, fwidth);
  vt_puts(ed, tail.c_str());
  vt_pad_to_end(ed);
}

}  // namespace zimb
