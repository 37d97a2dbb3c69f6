// The candidates of a completion in the list buffer: a window is borrowed (or
// split off) for them while the reply is typed, and given back afterwards with
// the record it had, so the screen is as the user left it.
#include "store/choice_list.h"

#include <algorithm>

#include "editor.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/window_cmds.h"

namespace zimb {

namespace {

constexpr uint8_t WF_REDRAW = WF_HARD | WF_MODE;

// Records every window and what the list buffer was before it is borrowed.
void record_windows(Editor& ed) {
  StoreState& st = ed.store;
  ChoiceWindows& saved = st.choice_windows;
  saved.windows.clear();
  for (Window* w = st.window_list; w != nullptr; w = w->w_next) saved.windows.emplace_back(w, *w);
  saved.current_window = st.current_window;
  saved.current_buffer = st.current_buffer;
  saved.list_type = st.list_buffer->b_type;
  saved.list_shown = st.list_buffer->b_windows != 0;
  saved.area = windows_area(ed);
  saved.active = true;
}

bool was_recorded(const ChoiceWindows& saved, const Window* w) {
  return std::any_of(saved.windows.begin(), saved.windows.end(), [w](const auto& entry) { return entry.first == w; });
}

}  // namespace

bool choices_show(Editor& ed, const std::vector<std::string>& names) {
  StoreState& st = ed.store;
  Buffer* list = st.list_buffer;
  if (list == nullptr) return false;
  if (!st.choice_windows.active) record_windows(ed);
  list->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
  if (buffer_clear(ed, list) != TRUE) return false;
  list->b_flags |= BF_READONLY;
  list->b_fname.clear();
  // Not the buffer list: nothing rebuilds these rows behind the reply's back.
  list->b_type = BT_HELP;
  for (const std::string& name : names) {
    if (list_addrow(ed, name) != TRUE) return false;
  }
  Window* const current = st.current_window;
  Buffer* const current_buffer = st.current_buffer;
  if (list_show(ed) != TRUE) return false;
  st.current_window = current;
  st.current_buffer = current_buffer;
  return true;
}

void choices_hide(Editor& ed) {
  StoreState& st = ed.store;
  ChoiceWindows& saved = st.choice_windows;
  if (!saved.active) return;
  saved.active = false;
  // The windows go back under what the terminal last showed of the list:
  // the next update sends every row, whatever the records now say.
  ed.hooks.redraw_all(ed);
  Buffer* list = st.list_buffer;

  // A window split off for the list goes; a window that a change of screen
  // size closed meanwhile stays gone.
  std::vector<Window*> linked;
  for (Window* w = st.window_list; w != nullptr; w = w->w_next) linked.push_back(w);
  for (Window* w : linked) {
    if (was_recorded(saved, w)) continue;
    window_leave_buffer(w);
    delete w;
  }
  bool all_there = true;
  Window** link = &st.window_list;
  for (auto& [w, record] : saved.windows) {
    if (std::find(linked.begin(), linked.end(), w) == linked.end()) {
      all_there = false;
      continue;
    }
    if (record.w_buffer == list) {
      // Its old rows are gone: it stays on the list's first row, where the
      // listing made again below puts it.
      w->w_toprow = record.w_toprow;
      w->w_rows = record.w_rows;
    } else {
      if (w->w_buffer != record.w_buffer) {
        window_leave_buffer(w);
        ++record.w_buffer->b_windows;
      }
      *w = record;
    }
    w->w_flags |= WF_REDRAW;
    *link = w;
    link = &w->w_next;
  }
  *link = nullptr;
  if (st.window_list == nullptr) return;  // cannot be: the current window is never closed
  const bool current_there = std::find(linked.begin(), linked.end(), saved.current_window) != linked.end();
  st.current_window = current_there ? saved.current_window : st.window_list;
  st.current_buffer = current_there ? saved.current_buffer : st.current_window->w_buffer;
  if (!all_there || saved.area != windows_area(ed)) (void)windows_fit_screen(ed);  // the current window always fits

  list->b_type = saved.list_type;
  if (!saved.list_shown) return;
  // A listing that was on the screen is made again.
  Window* const current = st.current_window;
  Buffer* const current_buffer = st.current_buffer;
  if (saved.list_type == BT_LIST) {
    list_refresh(ed);
  } else if (saved.list_type == BT_HELP) {
    (void)ed.hooks.help(ed, 0, 1, KEY_NONE);  // a listing that cannot be made has said why
  }
  st.current_window = current;
  st.current_buffer = current_buffer;
}

}  // namespace zimb
