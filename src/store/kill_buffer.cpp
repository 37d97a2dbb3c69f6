// Killing a buffer. The save buffer cannot be killed, nor "main" while it is
// the only buffer that could be shown. A buffer on screen is taken off it
// first: the current window moves on to the next buffer, or to a "main"
// (made anew if need be) when there is nothing else to show.
#include "store/kill_buffer.h"

#include "editor.h"
#include "store/buffer.h"
#include "store/buffer_cmds.h"
#include "store/window_cmds.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* MAIN_NAME = "main";

// True when some buffer other than b is one that change-to-next-buffer would
// show.
bool another_showable(const Editor& ed, const Buffer* b) {
  for (const Buffer* p = ed.store.buffer_list; p != nullptr; p = p->b_next) {
    if (p != b && buffer_showable(p)) return true;
  }
  return false;
}

}  // namespace

// The kill operation. When the window must fall back to "main", that buffer
// is found or made before anything is cleared: if it cannot be had (no
// memory), the killed buffer is left as it was, still shown, and the result
// is FALSE. A "main" made for the fall-back is dropped again when the user
// keeps the changes.
Result remove_buffer(Editor& ed, const std::string& name) {
  StoreState& st = ed.store;
  Buffer* b = buffer_find(ed, name, false);
  if (b == nullptr || name == "save-buffer" || b == st.save_buffer) {
    echo_message(ed, "Not found");
    return FALSE;
  }
  if (name == MAIN_NAME && !another_showable(ed, b)) {
    echo_message(ed, "ERROR: Can't delete 'main'");
    return FALSE;
  }

  bool fall_back = false;
  if (b->b_windows != 0) {
    const Result answer = echo_yesno(ed, "ERROR: Buffer is displayed - continue");
    if (answer != TRUE) return answer;
    (void)window_single(ed, 0, 1, KEY_NONE);  // always succeeds
    if (st.current_buffer == b) {
      (void)change_to_next_buffer(ed, 0, 1, KEY_NONE);  // no other buffer: the fall-back below
      fall_back = st.current_buffer == b;
    }
  }

  Buffer* made_main = nullptr;
  if (fall_back) {
    Buffer* main = buffer_find(ed, MAIN_NAME, false);
    if (main == nullptr) main = made_main = buffer_find(ed, MAIN_NAME, true);
    if (main == nullptr || main == b) return FALSE;
  }

  const Result cleared = buffer_clear(ed, b);
  if (cleared != TRUE) {
    if (made_main != nullptr) buffer_free(ed, made_main);
    if (!fall_back) (void)use_buffer(ed, name);  // the buffer is still there
    return cleared;
  }
  if (fall_back) (void)use_buffer(ed, MAIN_NAME);  // found or made above

  buffer_free(ed, b);
  if (fall_back) ed.hooks.update_screen(ed);
  return TRUE;
}

// Asks for a name and kills that buffer; "ok" when it is gone.
Result kill_buffer(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[BUFFER_NAME_FIELD];
  const Result answer = echo_read_choice(ed, "Enter name of buffer to delete: ", reply, BUFFER_NAME_FIELD,
                                         EF_NEW | EF_CR, buffer_names(ed));
  if (answer != TRUE) return answer;
  const Result killed = remove_buffer(ed, reply);
  if (killed == TRUE) echo_message(ed, "ok");
  return killed;
}

}  // namespace zimb
