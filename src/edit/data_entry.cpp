// Data entry commands. In the character modes a typed key is inserted or
// overwrites (insert_mode); in the numeric modes it is a digit of the unit
// under the cursor. Deleting with an argument collects the bytes in the save
// buffer, consecutive kills appending to it; yank inserts them again.
#include "edit/data_entry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "display/row_text.h"
#include "display/screen.h"
#include "edit/digit_entry.h"
#include "edit/movement.h"
#include "ebcdic.h"
#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/edit_target.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/position.h"
#include "store/progress.h"
#include "store/history.h"
#include "store/region_cmds.h"
#include "store/yank.h"
#include "term/echo.h"
#include "term/keyboard.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

constexpr int MAX_UNIT = 4;

// The character a key types: control keys of the 0x40 to 0x5F row give
// their control codes (Tab gives 0x09).
uint8_t key_char(KeyCode key) {
  auto c = static_cast<uint8_t>(key & 0xFF);
  if ((key & KEY_CTL) && c >= 0x40 && c <= 0x5F) c = static_cast<uint8_t>(c - 0x40);
  return c;
}

// The EBCDIC code a typed character enters. A character with no code is
// reported in the current window's 16-bit radix and enters 0.
uint8_t typed_ebcdic(Editor& ed, uint8_t c) {
  uint8_t code = 0;
  if (ebcdic_code(static_cast<char>(c), code)) return code;
  const std::string message = ebcdic_missing_message(CurrentTarget(ed)->format()->r_shortfmt, static_cast<char>(c));
  echo_message(ed, message.c_str());  // shown without its line end
  return 0;
}

// ASCII and EBCDIC: insert n copies, or overwrite up to n bytes (never past
// the last byte; at the end position overwriting becomes inserting).
Result enter_characters(Editor& ed, int64_t n, uint8_t c) {
  const CurrentTarget t(ed);
  const Addr at = t->cursor();
  const Addr end = t->end();
  if (ed.store.insert_mode || at >= end) {
    // The insert leaves the cursor after the new bytes, in a pattern too: a
    // further step there would put the next character one byte too far.
    return t->insert(static_cast<Addr>(n), c);
  }
  const Addr count = std::min<Addr>(static_cast<Addr>(n), end - at);
  t->overwrite(count, c);
  return TRUE;
}

Result delete_back(Editor& ed, int16_t f, int64_t n);

// A negative count deletes the other way.
Result delete_forw(Editor& ed, int16_t f, int64_t n) {
  if (n < 0) return delete_back(ed, f, -n);
  const CurrentTarget t(ed);
  if (t->format()->r_size != RS_BYTE) return FALSE;
  if (f) t->kill_start();
  const Result result = t->remove(static_cast<Addr>(n), f != 0);
  t->unitpos() = 0;
  return result;
}

// Steps back over n bytes (n units' worth of digits) and deletes them; at
// the buffer's first byte nothing is deleted. A count beyond the cursor's
// address fails the same whatever its size, so it is held there first and
// the digits it steps over cannot overflow.
Result delete_back(Editor& ed, int16_t f, int64_t n) {
  if (n < 0) return delete_forw(ed, f, -n);
  const CurrentTarget t(ed);
  if (t->format()->r_size != RS_BYTE) return FALSE;
  const int8_t unitpos = t->unitpos();
  t->unitpos() = 0;
  n = std::min<int64_t>(n, static_cast<int64_t>(t->cursor() - t->base()) + 1);
  Result result = back_chars(ed, n * int64_t{t->format()->r_chars});
  if (result == TRUE) {
    if (f) t->kill_start();
    result = t->remove(static_cast<Addr>(n), f != 0);
  }
  t->unitpos() = unitpos;
  return result;
}

}  // namespace

// Types one key: characters in ASCII and EBCDIC (n copies), one digit in the
// numeric modes (the count is not used there). Afterwards the cursor row is
// redrawn, or the whole window when the cursor went on to a later row.
Result ins_self(Editor& ed, int16_t, int64_t n, KeyCode key) {
  if (n < 0) {
    tt_beep(ed);
    return FALSE;
  }
  if (n == 0) {
    tt_beep(ed);
    return TRUE;
  }
  uint8_t c = key_char(key);
  const int noted_col = ed.term.tt_col;
  const CurrentTarget t(ed);
  switch (t->format()->r_type) {
    case RT_EBCDIC:
      c = typed_ebcdic(ed, c);
      [[fallthrough]];
    case RT_ASCII: {
      const Result result = enter_characters(ed, n, c);
      if (result != TRUE) return result;
      break;
    }
    case RT_HEX:
    case RT_BINARY:
    case RT_OCTAL:
    case RT_DECIMAL: {
      if (const std::optional<Result> refused = enter_digit(ed, c, key)) return *refused;
      (void)move_forw_char(ed, FALSE, 1, KEY_NONE);  // the digit stands even at the end
      break;
    }
    default:
      echo_message(ed, "ERROR: unknown r_type in random #3");
      break;
  }
  // A cursor gone back to a column before the one it was on has gone on to a
  // later row.
  const Window* w = t->window();
  t->changed(w != nullptr && noted_col > cursor_col(ed, w) ? WF_HARD : WF_ROW);
  return TRUE;
}

namespace {

// The key a pasted byte would be if typed: a control byte is its Ctl- key.
KeyCode pasted_key(uint8_t c) { return c < 0x20 ? ctl(static_cast<char>(c + 0x40)) : KeyCode{c}; }

bool is_blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One pasted byte into the current window: as a character in ASCII and
// EBCDIC (a control byte too), else as a digit. FALSE when it stopped the
// paste (a digit refused has said why).
Result paste_byte(Editor& ed, uint8_t c) {
  const CurrentTarget t(ed);
  switch (t->format()->r_type) {
    case RT_EBCDIC:
      return enter_characters(ed, 1, typed_ebcdic(ed, c));
    case RT_ASCII:
      return enter_characters(ed, 1, c);
    default:
      if (is_blank(c)) return TRUE;
      if (const std::optional<Result> refused = enter_digit(ed, c, pasted_key(c))) return *refused == TRUE ? FALSE : *refused;
      (void)move_forw_char(ed, FALSE, 1, KEY_NONE);  // the digit stands even at the end
      return TRUE;
  }
}

}  // namespace

Result paste_text(Editor& ed) {
  const Paste& paste = ed.term.paste;
  if (ed.store.edit_target == nullptr && (ed.store.current_buffer->b_flags & BF_READONLY)) {
    echo_message(ed, "ERROR: Buffer can not be modified");
    return ABORT;
  }
  history_begin_command(ed, false);
  Result result = TRUE;
  for (const char c : paste.text) {
    result = paste_byte(ed, static_cast<uint8_t>(c));
    if (result != TRUE) break;
  }
  CurrentTarget(ed)->changed(WF_HARD);
  if (result == TRUE && paste.cut) {
    const std::string message = "Paste cut at " + std::to_string(PASTE_LIMIT) + " bytes";
    echo_message(ed, message.c_str());
  }
  return result;
}

// Flips between inserting and overwriting; a size-locked buffer stays in
// overwrite mode.
Result insert_toggle(Editor& ed, int16_t, int64_t, KeyCode) {
  if (CurrentTarget(ed)->size_locked()) return TRUE;
  ed.store.insert_mode = !ed.store.insert_mode;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) w->w_flags |= WF_MODE;
  return TRUE;
}

// Inserts the next key's byte n times, whatever the mode. The key comes from
// the macro being replayed, else from the keyboard untranslated, and is
// recorded into a macro being defined. A replay whose recording ends before
// the byte gives ABORT. The command table lets it run on any buffer, so a
// read-only one is refused here, after the key has been taken.
Result insert_literally(Editor& ed, int16_t, int64_t n, KeyCode) {
  MacroState& m = ed.macro;
  uint16_t key = 0;
  if (m.macro_play != MACRO_NONE) {
    if (!m.play_word(key, MacroWord::Literal)) return ABORT;
  } else {
    key = tt_getc(ed);
  }
  if (m.macro_record != MACRO_NONE) {
    if (m.macro_record > MACRO_LITERAL_LIMIT) {
      (void)ed.hooks.abort_cmd(ed, 0, 0, KEY_NONE);  // beeps and ends the recording
      return ABORT;
    }
    m.record_word(key, MacroWord::Literal);
  }
  if (ed.store.current_buffer->b_flags & BF_READONLY) {
    echo_message(ed, "ERROR: Buffer can not be modified");
    return ABORT;
  }
  if (n < 0) return FALSE;
  if (n == 0) return TRUE;
  return line_insert(ed, static_cast<Addr>(n), static_cast<uint8_t>(key & 0xFF));
}

// Inserts n units of zero bytes at the cursor and leaves the cursor on the
// first of them, at its first digit, so that the digits typed next fill the
// new unit rather than overwrite the one that was under the cursor.
Result insert_unit(Editor& ed, int16_t, int64_t n, KeyCode) {
  const CurrentTarget t(ed);
  t->changed(WF_ROW);
  if (n <= 0) return TRUE;
  const Addr first_new = t->cursor();
  const Addr unit = t->format()->r_unit;
  // A count whose bytes pass 2^64 is refused as more than memory allows.
  const Addr count = static_cast<Addr>(n) > UINT64_MAX / unit ? UINT64_MAX : static_cast<Addr>(n) * unit;
  const Result inserted = t->insert(count, 0);
  // A size lock or a lack of memory has said why nothing (or not all) went in.
  t->move(static_cast<int64_t>(first_new), Move::TO, Fit::GRID);
  t->unitpos() = 0;
  return inserted;
}

Result delete_forw_char(Editor& ed, int16_t f, int64_t n, KeyCode) { return delete_forw(ed, f, n); }

Result delete_back_char(Editor& ed, int16_t f, int64_t n, KeyCode) { return delete_back(ed, f, n); }

// Exchanges the unit before the cursor with the unit under it, each keeping
// its own byte order. Refused (beep) on the first unit and on an incomplete
// last unit.
Result unit_twiddle(Editor& ed, int16_t, int64_t, KeyCode) {
  const CurrentTarget t(ed);
  const int u = t->format()->r_unit;
  const Addr at = t->cursor();
  uint8_t both[2 * MAX_UNIT] = {};
  const bool whole = t->move(-u, Move::BY, Fit::GRID) && t->read(both, 2 * u) == 2 * u;
  const Addr first = t->cursor();
  t->move(static_cast<int64_t>(at), Move::TO, Fit::EXACT);
  if (!whole) {
    tt_beep(ed);
    return FALSE;
  }
  uint8_t swapped[2 * MAX_UNIT] = {};
  for (int i = 0; i < 2 * u; ++i) swapped[i] = both[(i + u) % (2 * u)];
  t->put(first, swapped, 2 * u);
  t->changed(WF_HARD);
  return TRUE;
}

// Inserts the save buffer n times at the cursor, which ends after the last
// copy. A Ctl-G typed meanwhile stops the yank (the bytes inserted so far
// stay).
Result yank(Editor& ed, int16_t, int64_t n, KeyCode) { return insert_save_buffer(ed, n); }

}  // namespace zimb
