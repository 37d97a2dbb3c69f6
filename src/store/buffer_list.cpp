// The buffer list in the list buffer: a heading, a rule and one 128-byte row
// per buffer, newest first, "save-buffer" last. It is a snapshot, rebuilt by
// buffers-display and whenever a buffer changes size, name or existence while
// the list is on screen. mark-set on a row goes to, kills or saves its buffer.
#include "store/buffer_list.h"


#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/edit_notice.h"
#include "store/kill_buffer.h"
#include "store/line.h"
#include "store/window_cmds.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* LIST_HEADING = "S T    Size  Buffer           File";
constexpr const char* LIST_RULE = "- -   ------ ------           ----";
constexpr size_t NAME_COLUMN = 13;
constexpr size_t NAME_WIDTH = 13;
constexpr size_t FILE_COLUMN = 25;
constexpr size_t ROW_LIMIT = 127;   // nothing is written at this column or beyond
constexpr size_t ROW_WIDTH = 80;

// Empties the list buffer and fills it with the buffer list. FALSE when a row
// cannot be had (the rows made so far stay).
Result list_build(Editor& ed) {
  Buffer* list = ed.store.list_buffer;
  if (list == nullptr) return FALSE;
  list->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
  const Result cleared = buffer_clear(ed, list);
  if (cleared != TRUE) return cleared;
  list->b_flags |= BF_READONLY;
  list->b_type = BT_LIST;
  list->b_fname.assign(1, '^');  // (assigning the literal trips a false -Wrestrict in GCC 12)
  if (list_addrow(ed, LIST_HEADING) != TRUE || list_addrow(ed, LIST_RULE) != TRUE) return FALSE;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (list_addrow(ed, list_row(b)) != TRUE) return FALSE;
  }
  return TRUE;
}

// A window shows the buffer list (not the help listing).
bool list_shown(const Editor& ed) {
  const Buffer* list = ed.store.list_buffer;
  return list != nullptr && list->b_windows != 0 && list->b_type == BT_LIST;
}

// The name on a list row: from column 13 up to the first blank, at most 13
// characters.
std::string row_name(const Line* row) {
  std::string name;
  for (size_t i = NAME_COLUMN; i < row->l_used && name.size() < NAME_WIDTH; ++i) {
    const char c = static_cast<char>(row->l_data[i]);
    if (c == ' ') break;
    name += c;
  }
  return name;
}

}  // namespace

std::string list_row(const Buffer* b) {
  std::string row;
  row += (b->b_flags & BF_CHANGED) != 0 ? '*' : (b->b_flags & BF_READONLY) != 0 ? 'R' : ' ';
  row += ' ';
  row += (b->b_flags & BF_TRUNCATED) != 0 ? '?' : ' ';
  row += ' ';
  row += addr_text(buffer_end(b), 16, 8, ' ', true);
  row += ' ';
  row += b->b_bname;
  row += "  ";
  if (!b->b_fname.empty()) {
    if (row.size() < FILE_COLUMN) row.resize(FILE_COLUMN, ' ');
    row += b->b_fname;
    if (row.size() > ROW_LIMIT) row.resize(ROW_LIMIT);
  }
  if (row.size() < ROW_WIDTH) row.resize(ROW_WIDTH, ' ');
  return row;
}

Result list_show(Editor& ed) {
  StoreState& st = ed.store;
  Buffer* list = st.list_buffer;
  if (list == nullptr) return FALSE;
  if (list->b_windows == 0) {
    Window* w = window_popup(ed);
    if (w == nullptr) return FALSE;
    window_leave_buffer(w);
    st.current_window = w;
    st.current_buffer = list;
    w->w_buffer = list;
    ++list->b_windows;
  }
  Line* first = list->b_header->l_next;
  for (Window* w = st.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer != list) continue;
    w->w_topline = w->w_curline = first;
    w->w_topoff = w->w_curoff = 0;
    w->w_unitpos = 0;
    w->w_markline = nullptr;
    w->w_markoff = 0;
    w->w_shift = 0;
    w->w_swap = 0;
    w->w_format = format_text();
    w->w_flags |= WF_HARD | WF_MODE;
  }
  return TRUE;
}

// Builds the list and shows it; the build's result when it fails.
Result buffers_display(Editor& ed, int16_t, int64_t, KeyCode) {
  const Result built = list_build(ed);
  if (built != TRUE) return built;
  return list_show(ed);
}

void list_refresh(Editor& ed) {
  ed.store.list_stale = false;
  if (list_shown(ed)) {
    (void)buffers_display(ed, 0, 1, KEY_NONE);  // a list that cannot be built has said why
  }
}

void list_note_edit(Editor& ed, const EditNotice& notice) {
  if (ed.store.list_stale || !list_shown(ed)) return;
  if (notice.kind != EditKind::INSERTED && notice.kind != EditKind::DELETED && notice.kind != EditKind::FREED) return;
  // The list has a row for each buffer of buffer_list (not for itself).
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b == notice.buffer) {
      ed.store.list_stale = true;
      return;
    }
  }
}

void list_refresh_stale(Editor& ed) {
  if (ed.store.list_stale) list_refresh(ed);
}

// Asks what to do with the buffer named on the cursor's row until the answer
// is G, K or S (either case), and does it. FALSE after "ERROR: Bad line!" when
// the row names no buffer, and when the question is not answered; else TRUE
// with the echo line cleared.
Result buffer_list_select(Editor& ed, int16_t, int64_t, KeyCode) {
  const Line* row = ed.store.current_window->w_curline;
  // The name is copied: killing or saving rebuilds the rows.
  const std::string name = row->l_used == 0 ? std::string() : row_name(row);
  if (row->l_used == 0 || buffer_find(ed, name, false) == nullptr) {
    echo_message(ed, "ERROR: Bad line!");
    return FALSE;
  }
  for (;;) {
    char reply[2] = {};
    EchoArg arg;
    arg.text = name.c_str();
    if (echo_reply(ed, "%s: G(oto) or K(ill) S(ave) ", reply, static_cast<int>(sizeof reply), arg) != TRUE) {
      return FALSE;
    }
    char c = reply[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Each step says itself why it failed; the buffer named exists, so going
    // to it and back to the list cannot fail.
    if (c == 'K') {
      (void)remove_buffer(ed, name);
    } else if (c == 'G') {
      (void)use_buffer(ed, name);
    } else if (c == 'S') {
      (void)use_buffer(ed, name);
      (void)ed.hooks.file_save(ed, 0, 1, KEY_NONE);
      (void)use_buffer(ed, LIST_BUFFER_NAME);
      (void)buffers_display(ed, 0, 1, KEY_NONE);
    } else {
      continue;
    }
    break;
  }
  echo_message(ed, "");
  return TRUE;
}

}  // namespace zimb
