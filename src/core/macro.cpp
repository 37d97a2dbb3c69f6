// The keyboard macro's commands: macro-start and macro-end bracket a
// definition, which the command loop, the reply editor and insert-literally
// record word by word; macro-execute replays it through execute, as often as
// its argument says, and a Ctl-G typed between passes stops it.
#include "core/macro.h"

#include "core/command_loop.h"
#include "editor.h"
#include "term/echo.h"
#include "term/keyboard.h"

namespace zimb {

namespace {

constexpr uint8_t CTL_G_BYTE = 0x07;

bool macro_busy(const MacroState& m) { return m.macro_record != MACRO_NONE || m.macro_play != MACRO_NONE; }

// True when Ctl-G waits at the keyboard; it is then taken. Any other key is
// left for the command loop: only the byte read ahead into typeahead_key is
// looked at, and tt_getc hands that byte back first. A PC key's 00h lead is
// not read ahead at all (the console keeps it), so it is never split.
bool ctl_g_typed(Editor& ed) {
  if (!key_waiting(ed) || tt_typeahead(ed) == 0) return false;
  if (ed.term.typeahead_key != CTL_G_BYTE) return false;
  return take_key_is_abort(ed);
}

// One pass over the macro: each command key, with its argument, runs through
// execute until the end of the recording or the macro-end key. Returns TRUE
// when the pass ran to its end, the first result other than TRUE otherwise,
// and ABORT when the replay went another way than the recording: a reply or
// literal byte wanted where none was recorded, or a recorded reply or
// literal byte left over where a command key is due (its question was not
// asked this time, and its characters must not run as keys). ran tells
// whether a command ran at all.
Result play_pass(Editor& ed, bool& ran) {
  MacroState& m = ed.macro;
  m.macro_play = 0;
  m.play_overrun = false;
  Result result = TRUE;
  ran = false;
  while (m.macro_play < m.macro_end) {
    uint16_t c = 0;
    if (!m.play_word(c, MacroWord::Key)) {
      result = ABORT;
      break;
    }
    int16_t f = 0;
    int64_t arg = 1;
    if (c == KEY_CTL_U) {
      if (!m.play_argument(arg) || !m.play_word(c, MacroWord::Key)) {
        result = ABORT;
        break;
      }
      f = 1;
    }
    if (c == KEY_MACRO_END) break;
    ran = true;
    result = execute(ed, c, f, arg);
    if (m.play_overrun) result = ABORT;
    if (result != TRUE) break;
  }
  m.macro_play = MACRO_NONE;
  return result;
}

}  // namespace

// Starts recording over the old macro. FALSE with "Not now" while a macro is
// being recorded or replayed. Until macro-end the macro counts as empty, so a
// definition abandoned by abort-cmd replays nothing.
Result macro_start(Editor& ed, int16_t, int64_t, KeyCode) {
  MacroState& m = ed.macro;
  if (macro_busy(m)) {
    echo_message(ed, "Not now");
    return FALSE;
  }
  echo_message(ed, "Start macro");
  m.macro_record = 0;
  m.macro_end = 0;
  return TRUE;
}

// Stops recording. The macro ends before the words of the key that ran this
// command (the command loop recorded them already), or, when it ran by name,
// after everything recorded. FALSE with "Not now" when nothing is recorded.
Result macro_end(Editor& ed, int16_t, int64_t, KeyCode key) {
  MacroState& m = ed.macro;
  if (m.macro_record == MACRO_NONE) {
    echo_message(ed, "Not now");
    return FALSE;
  }
  echo_message(ed, "End macro");
  m.macro_end = key != KEY_NONE ? m.macro_key_start : m.macro_record;
  m.macro_record = MACRO_NONE;
  return TRUE;
}

// Replays the macro n times; n <= 0 does nothing. Returns the result of the
// last pass: a pass that ends with anything but TRUE stops the replay, and a
// Ctl-G typed between passes stops it with ABORT. A pass that ran no command
// ends the replay too: every further pass would be the same nothing, and a
// count of 10^18 must not spin. FALSE with "Not now" while
// a macro is being recorded or replayed: macros neither nest nor recurse.
Result macro_execute(Editor& ed, int16_t, int64_t n, KeyCode) {
  if (macro_busy(ed.macro)) {
    echo_message(ed, "Not now");
    return FALSE;
  }
  Result result = TRUE;
  for (int64_t pass = 0; pass < n; ++pass) {
    if (pass > 0 && ctl_g_typed(ed)) return ABORT;
    bool ran = false;
    result = play_pass(ed, ran);
    if (result != TRUE || !ran) break;
  }
  return result;
}

}  // namespace zimb
