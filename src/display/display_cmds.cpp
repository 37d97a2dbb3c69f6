// Display commands: each points the current window at another row format (the
// mode's constant format laid out for the terminal's width or the window's
// fixed bytes per row), or changes its byte order, shift or bytes per row, and
// redraws the window; the buffer's bytes never change. The mode, size and
// byte-order commands set the editing target's format: a pattern being typed
// takes the pattern-entry twin of the format chosen.
#include "display/display_cmds.h"

#include <string>

#include "display/redisplay.h"
#include "display/row_fit.h"
#include "display/row_layout.h"
#include "display/window_pair.h"
#include "editor.h"
#include "row_format.h"
#include "store/edit_target.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MSG_ROW_BYTES_RANGE = "ERROR: Bytes per row must be 0 (fit the screen) to 1024";
static_assert(ROW_BYTES_MAX == 1024, "the message names the largest count");

Window* cur(Editor& ed) { return ed.store.current_window; }

bool is_numeric_mode(uint8_t type) {
  return type == RT_OCTAL || type == RT_DECIMAL || type == RT_HEX || type == RT_BINARY;
}

// The display format chosen, laid out for the terminal's width or the
// window's fixed count; a pattern's row on the echo line takes its entry twin.
const RowFormat* shown(Editor& ed, const EditTarget& t, const RowFormat* display) {
  const Window* w = t.window();
  if (w == nullptr) return entry_format(ed, display);
  return fitted_format(ed, display, w->w_rowbytes);
}

// The target's whole text is stale: redraw it now.
Result redraw_now(Editor& ed, EditTarget& t) {
  if (Window* w = t.window()) w->w_flags = WF_HARD;
  redisplay(ed);
  return TRUE;
}

// A mode command: the character modes are byte formats; the numeric modes
// keep the window's unit size (an impossible size is reported and the format
// kept). Shift and digit start over at 0.
Result set_mode(Editor& ed, uint8_t type, const char* size_error) {
  const CurrentTarget t(ed);
  const bool character_mode = type == RT_ASCII || type == RT_EBCDIC;
  const RowFormat* display = format_for(type, character_mode ? RS_BYTE : t->format()->r_size);
  if (display != nullptr) {
    t->set_format(shown(ed, *t, display));
  } else {
    echo_message(ed, size_error);
  }
  t->set_shift(0);
  t->unitpos() = 0;
  t->reframe();
  return redraw_now(ed, *t);
}

// A size command: only the numeric modes have sizes; in any other window it
// just resets shift and digit.
Result set_size(Editor& ed, uint8_t size) {
  const CurrentTarget t(ed);
  t->set_shift(0);
  t->unitpos() = 0;
  const uint8_t type = t->format()->r_type;
  if (!is_numeric_mode(type)) return TRUE;
  t->set_format(shown(ed, *t, format_for(type, size)));
  t->move(0, Move::BY, Fit::GRID);
  t->reframe();
  return redraw_now(ed, *t);
}

}  // namespace

Result display_ascii(Editor& ed, int16_t, int64_t, KeyCode) { return set_mode(ed, RT_ASCII, nullptr); }

Result display_ebcdic(Editor& ed, int16_t, int64_t, KeyCode) { return set_mode(ed, RT_EBCDIC, nullptr); }

Result display_decimal(Editor& ed, int16_t, int64_t, KeyCode) {
  return set_mode(ed, RT_DECIMAL, "ERROR: unknown r_size in random #4");
}

Result display_hex(Editor& ed, int16_t, int64_t, KeyCode) {
  return set_mode(ed, RT_HEX, "ERROR: unknown r_size in random #5");
}

Result display_octal(Editor& ed, int16_t, int64_t, KeyCode) {
  return set_mode(ed, RT_OCTAL, "ERROR: unknown r_size in random #6");
}

Result display_binary(Editor& ed, int16_t, int64_t, KeyCode) {
  return set_mode(ed, RT_BINARY, "ERROR: unknown r_size in random #7");
}

Result display_bytes(Editor& ed, int16_t, int64_t, KeyCode) { return set_size(ed, RS_BYTE); }

Result display_words(Editor& ed, int16_t, int64_t, KeyCode) { return set_size(ed, RS_WORD); }

Result display_double_words(Editor& ed, int16_t, int64_t, KeyCode) { return set_size(ed, RS_DWORD); }

// Flips the byte order in which words and double words are read; bytes have
// no order.
Result display_swap_order(Editor& ed, int16_t, int64_t, KeyCode) {
  const CurrentTarget t(ed);
  if (t->format()->r_size == RS_BYTE) return TRUE;
  t->set_swap(t->swap() ? 0 : 1);
  return redraw_now(ed, *t);
}

// Steps the byte shift 0, 1 (words) or 0, 1, 2, 3 (double words) and round
// again; any other window goes back to shift 0. Redrawn at the next update.
Result display_byte_shift(Editor& ed, int16_t, int64_t, KeyCode) {
  // A pattern has no byte shift and no bytes per row of its own.
  Window* w = CurrentTarget(ed)->window();
  if (w == nullptr) return TRUE;
  const RowFormat* r = w->w_format;
  if (is_numeric_mode(r->r_type) && r->r_size == RS_WORD) {
    w->w_shift = w->w_shift >= 1 ? 0 : static_cast<int8_t>(w->w_shift + 1);
  } else if (is_numeric_mode(r->r_type) && r->r_size == RS_DWORD) {
    w->w_shift = w->w_shift >= 3 ? 0 : static_cast<int8_t>(w->w_shift + 1);
  } else {
    w->w_shift = 0;
  }
  movepos(w, 0, POS_CURSOR, Move::BY, Fit::GRID);
  reframe(w);
  w->w_flags = WF_HARD;
  return TRUE;
}

// Fixes the current window's bytes per row at the argument (fixed-size records
// one to a row), taken up to a whole unit in every mode; no argument or 0
// fits the rows to the terminal's width again. The count stays with the
// window through mode changes. FALSE, with a message, for a count out of range.
Result display_row_bytes(Editor& ed, int16_t f, int64_t n, KeyCode) {
  Window* w = CurrentTarget(ed)->window();
  if (w == nullptr) return TRUE;
  const int64_t bytes = f != 0 ? n : 0;
  if (bytes < 0 || bytes > ROW_BYTES_MAX) {
    echo_message(ed, MSG_ROW_BYTES_RANGE);
    return FALSE;
  }
  w->w_rowbytes = static_cast<uint16_t>(bytes);
  fit_window_format(ed, w);
  w->w_flags = WF_HARD;
  redisplay(ed);
  return TRUE;
}

// Toggles whether the windows follow one cursor. When another window shows
// the current buffer, every window on that buffer follows the same cursor.
// Otherwise, with exactly two windows (on different buffers), the two are
// linked at the distance their cursors have now: moving in either moves the
// other, so two files scroll together.
Result window_link(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* cw = cur(ed);
  Buffer* b = cw->w_buffer;
  Window* upper = ed.store.window_list;
  Window* lower = upper->w_next;
  const bool two_buffers = lower != nullptr && lower->w_next == nullptr && upper->w_buffer != lower->w_buffer;
  if (two_buffers) {
    const bool was_linked = ed.screen.linked.holds(upper) && ed.screen.linked.holds(lower);
    ed.screen.linked = was_linked ? WindowPair{} : pair_at_cursors(upper, lower);
    const std::string text = "Windows on <" + upper->w_buffer->b_bname + "> and <" + lower->w_buffer->b_bname +
                             "> are " + (was_linked ? "unlinked" : "linked");
    echo_message(ed, text.c_str());
    return TRUE;
  }
  const bool was_linked = (b->b_flags & BF_LINKED) != 0;
  if (was_linked) {
    b->b_flags &= static_cast<uint8_t>(~BF_LINKED);
  } else {
    b->b_flags |= BF_LINKED;
  }
  const std::string text =
      "All windows on buffer <" + b->b_bname + "> are " + (was_linked ? "unlinked" : "linked");
  echo_message(ed, text.c_str());
  return TRUE;
}

// Reports cursor, mark, buffer size and file size in the window's radix, and
// the file name.
Result show_position(Editor& ed, int16_t, int64_t, KeyCode) {
  const Window* w = cur(ed);
  const Buffer* b = ed.store.current_buffer;
  const char* number_format = w->w_format->r_longfmt;
  const Addr cursor = cursor_addr(w);
  const Addr end = buffer_end(b);
  std::string text;
  if (w->w_markline != nullptr) {
    const Addr mark = line_addr(w->w_markline) + w->w_markoff;
    text = radix_message("Cursor: %s, Mark: %s,  Buffer Size: %s, File Size: %s", number_format,
                         {cursor, mark, end, b->b_filesize});
  } else {
    text = radix_message("Cursor: %s, No Mark, Buffer Size: %s, File Size: %s", number_format,
                         {cursor, end, b->b_filesize});
  }
  text += ", File: <" + b->b_fname + ">";
  echo_message(ed, text.c_str());
  return TRUE;
}

// Colours every byte by its class, or stops. The windows draw their rows
// again at the next update (they see the setting change). A console without
// colours says so and keeps the setting.
Result display_colors(Editor& ed, int16_t, int64_t, KeyCode) {
  if (!ed.term.colors) {
    echo_message(ed, "ERROR: This terminal shows no colors");
    return FALSE;
  }
  ed.screen.byte_classes = !ed.screen.byte_classes;
  echo_message(ed, ed.screen.byte_classes ? "Byte classes in color" : "Byte classes not in color");
  return TRUE;
}

}  // namespace zimb
