// save-all-buffers, quit-save-all, quit-no-save, abort-cmd, show-version and
// auto-save. Quitting throws ProgramExit, which the program entry catches after
// the display has been tidied.
#include "core/basic_cmds.h"

#include <cctype>
#include <cstdlib>

#include "display/redisplay.h"
#include "display/screen.h"
#include "editor.h"
#include "files/file_cmds.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "term/echo.h"

namespace zimb {

Result save_all_buffers(Editor& ed, int16_t, int64_t, KeyCode) {
  Buffer* const remembered = ed.store.current_buffer;
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    ed.store.current_buffer = b;
    (void)file_save(ed, 0, 1, KEY_NONE);  // a failed save has said why; the rest are still saved
    redisplay(ed);
  }
  ed.store.mod_count = 0;
  echo_message(ed, "ok");
  ed.store.current_buffer = remembered;
  const Buffer* list = ed.store.list_buffer;
  if (list != nullptr && list->b_windows != 0) (void)buffers_display(ed, 0, 1, KEY_NONE);  // only a refresh
  redisplay(ed);
  return TRUE;
}

Result quit_no_save(Editor& ed, int16_t f, int64_t, KeyCode) {
  if (f == 0 && any_changed(ed) == TRUE) {
    const Result answer = echo_yesno(ed, "quit-no-save");
    if (answer != TRUE) return answer;
  }
  vt_tidy(ed);
  throw ProgramExit{0, {}};
}

Result quit_save_all(Editor& ed, int16_t f, int64_t n, KeyCode key) {
  // A save that failed has said why; quitting then asks about the buffers
  // that are still changed.
  (void)save_all_buffers(ed, f, n, key);
  (void)quit_no_save(ed, f, n, key);
  return TRUE;  // the user declined to quit
}

Result abort_cmd(Editor& ed, int16_t, int64_t, KeyCode) {
  if (ed.macro.macro_record != MACRO_NONE) {
    ed.macro.macro_buffer[0] = KEY_MACRO_END;
    ed.macro.macro_kind[0] = MacroWord::Key;
    ed.macro.macro_record = MACRO_NONE;
  }
  return ABORT;
}

Result show_version(Editor& ed, int16_t, int64_t, KeyCode) {
  echo_message(ed, "ZIMB, Ver 1.32,  11/07/91");
  return TRUE;
}

namespace {

// The leading decimal integer of a reply (optional sign; 0 when there is none).
// A value beyond the 16-bit range is held at its limit instead of wrapping.
long leading_integer(const char* text) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text) return 0;
  if (v > INT16_MAX) v = INT16_MAX;
  if (v < INT16_MIN) v = INT16_MIN;
  return v;
}

}  // namespace

Result auto_save(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[80];
  if (echo_reply(ed, "Number of modifcations per update: ", reply, sizeof reply) == TRUE) {
    const long v = leading_integer(reply);
    if (v < 0) {
      ed.store.auto_save_on = 0;
    } else {
      ed.store.mod_limit = static_cast<int16_t>(v);
      ed.store.auto_save_on = static_cast<int16_t>(v);
    }
  }
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next)
    if (w->w_buffer == ed.store.current_buffer) w->w_flags |= WF_MODE;
  return TRUE;
}

}  // namespace zimb
