// Buffer commands: switching buffers by name, in a new window and in list
// order, showing the save buffer, copying a whole buffer in at the cursor,
// renaming the current buffer and locking its size.
#include "store/buffer_cmds.h"

#include <string>

#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/line_edit.h"
#include "store/window_cmds.h"
#include "store/yank.h"
#include "term/echo.h"

namespace zimb {

namespace {

// Asks for a buffer name to go to, Space completing among the buffers' names;
// the reply's result.
Result ask_goto_name(Editor& ed, char (&reply)[BUFFER_NAME_FIELD]) {
  return echo_read_choice(ed, "Enter name of buffer to goto: ", reply, BUFFER_NAME_FIELD, EF_NEW | EF_CR,
                          buffer_names(ed));
}

bool in_buffer_list(const Editor& ed, const Buffer* b) {
  for (const Buffer* p = ed.store.buffer_list; p != nullptr; p = p->b_next) {
    if (p == b) return true;
  }
  return false;
}

}  // namespace

bool buffer_showable(const Buffer* b) {
  return b->b_type != BT_SAVE && b->b_type != BT_LIST && b->b_type != BT_HELP && b->b_type != BT_STRUCTURE;
}

// Switches the current window to the named buffer, made when there is none.
Result change_buffer(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[BUFFER_NAME_FIELD];
  const Result answer = ask_goto_name(ed, reply);
  if (answer != TRUE) return answer;
  return use_buffer(ed, reply);
}

// Splits the window and shows the named buffer in the upper half; the lower
// half keeps the old buffer. A failed split leaves a plain switch.
Result move_to_buffer_split(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[BUFFER_NAME_FIELD];
  const Result answer = ask_goto_name(ed, reply);
  if (answer != TRUE) return answer;
  (void)window_split(ed, 0, 1, KEY_NONE);  // a failed split leaves a plain switch
  return use_buffer(ed, reply);
}

// Puts the save buffer on screen: in the upper half of a split when no window
// shows it, else by redrawing the first window that does.
Result show_save_buf(Editor& ed, int16_t, int64_t, KeyCode) {
  const Buffer* save = ed.store.save_buffer;
  if (save == nullptr) return FALSE;
  if (save->b_windows == 0) {
    (void)window_split(ed, 0, 1, KEY_NONE);  // no room: the save buffer takes this window
    return use_buffer(ed, "save-buffer");
  }
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == save) {
      w->w_flags |= WF_FRAMED | WF_HARD | WF_MODE;
      break;
    }
  }
  return TRUE;
}

// Shows the next ordinary buffer after the current one in list order, going
// round to the head (it may be the current buffer itself). Every buffer is
// looked at once at most: when none can be shown, nothing changes and the
// result is FALSE.
Result change_to_next_buffer(Editor& ed, int16_t, int64_t, KeyCode) {
  const StoreState& st = ed.store;
  const Buffer* current = st.current_buffer;
  const Buffer* p = in_buffer_list(ed, current) ? current->b_next : st.buffer_list;
  size_t count = 0;
  for (const Buffer* q = st.buffer_list; q != nullptr; q = q->b_next) ++count;
  for (size_t seen = 0; seen < count; ++seen) {
    if (p == nullptr) p = st.buffer_list;
    if (buffer_showable(p)) return use_buffer(ed, p->b_bname);
    p = p->b_next;
  }
  return FALSE;
}

// Shows the buffer before the current one in list order; from the head (or
// from the list buffer) the last one. No kind is skipped.
Result change_to_prev_buffer(Editor& ed, int16_t, int64_t, KeyCode) {
  const StoreState& st = ed.store;
  const Buffer* current = st.current_buffer;
  if (st.buffer_list == nullptr) return FALSE;
  const Buffer* prev = nullptr;
  for (const Buffer* p = st.buffer_list; p != nullptr && p != current; p = p->b_next) prev = p;
  if (prev == nullptr) {
    prev = st.buffer_list;
    while (prev->b_next != nullptr) prev = prev->b_next;
  }
  return use_buffer(ed, prev->b_bname);
}

// Asks for a buffer and inserts all of its bytes at the cursor.
Result yank_buffer(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[BUFFER_NAME_FIELD];
  if (echo_read_choice(ed, "Yank from buffer: ", reply, BUFFER_NAME_FIELD, EF_NEW | EF_CR, buffer_names(ed)) != TRUE)
    return FALSE;
  const Buffer* source = buffer_find(ed, reply, false);
  if (source == nullptr) {
    echo_message(ed, "ERROR: no such buffer");
    return FALSE;
  }
  if (source->b_bname == ed.store.current_buffer->b_bname) {
    echo_message(ed, "ERROR: can't yank to self!");
    return FALSE;
  }
  return insert_buffer_bytes(ed, source);
}

// Renames the current buffer to the reply up to its first blank; an empty
// reply gives an empty name. Names need not be unique.
Result buffer_set_name(Editor& ed, int16_t, int64_t, KeyCode) {
  char reply[BUFFER_NAME_FIELD] = {};
  const Result answer = echo_reply(ed, "Buffer name: ", reply, BUFFER_NAME_FIELD);
  if (answer == ABORT) return ABORT;
  std::string name = answer == TRUE ? std::string(reply) : std::string();
  name = name.substr(0, name.find(' '));
  Buffer* b = ed.store.current_buffer;
  b->b_bname = name;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == b) w->w_flags |= WF_MODE;
  }
  list_refresh(ed);
  return TRUE;
}

// Locks or unlocks the current buffer's size. Locking turns insert mode off
// first: a size-locked buffer is edited by overwriting.
Result buffer_size_lock(Editor& ed, int16_t, int64_t, KeyCode) {
  Buffer* b = ed.store.current_buffer;
  // Every mode line on the buffer shows the lock, so both ways redraw them.
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next)
    if (w->w_buffer == b) w->w_flags |= WF_MODE;
  if ((b->b_flags & BF_SIZELOCK) != 0) {
    b->b_flags &= static_cast<uint8_t>(~BF_SIZELOCK);
    echo_message(ed, "Current buffer size may be changed");
    return TRUE;
  }
  if (ed.store.insert_mode) {
    ed.store.insert_mode = false;  // every mode line shows the mode
    for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) w->w_flags |= WF_MODE;
  }
  b->b_flags |= BF_SIZELOCK;
  echo_message(ed, "Current buffer size is locked");
  return TRUE;
}

}  // namespace zimb
