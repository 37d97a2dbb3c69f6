// Buffers and windows: find, create, clear, switch and free buffers, add rows
// to the list buffer, set up the save buffer and make window records. The
// buffer list owns the buffers and each buffer owns its ring.
#include "store/buffer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "editor.h"
#include "platform/machine.h"
#include "row_format.h"
#include "store/buffer_edit.h"
#include "store/edit_notice.h"
#include "store/file_chunks.h"
#include "store/history.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

const char* const LIST_BUFFER_NAME = "Enter name of buffer to delete: ";

namespace {

constexpr uint16_t LIST_ROW = 128;   // every list buffer row is one chunk this long

// Frees every chunk of a ring and its header; no position is moved.
void ring_release(Line* header) {
  Line* p = header->l_next;
  while (p != header) {
    Line* next = p->l_next;
    line_release(p);
    p = next;
  }
  line_release(header);
}

void buffer_release(Buffer* b) {
  if (b->b_header != nullptr) ring_release(b->b_header);
  set_source(b, nullptr);
  history_drop(b);
  delete b;
}

// An empty ring: the header points at itself.
void ring_init(Line* header) {
  header->l_next = header;
  header->l_prev = header;
  header->l_addr = 0;
  header->l_used = 0;
}

// A buffer record with an empty ring, not linked anywhere.
void buffer_init(Buffer* b, Line* header, const std::string& name) {
  ring_init(header);
  b->b_type = BT_FILE;
  b->b_next = nullptr;
  b->b_curline = header;
  b->b_curoff = 0;
  b->b_unitpos = 0;
  b->b_markline = nullptr;
  b->b_markoff = 0;
  b->b_header = header;
  b->b_windows = 0;
  b->b_flags = 0;
  b->b_filesize = 0;
  b->b_fname.clear();
  b->b_bname = name.substr(0, 13);
}

// Runs a display command on the current window; those always succeed.
void run_display(Editor& ed, CommandFn display) { (void)display(ed, 0, 1, KEY_NONE); }

bool shows_text(const Window* w) {
  return w->w_format != nullptr && w->w_format->r_type == RT_TEXT;
}

// Gives a window that is about to show target its cursor, unit position and
// mark: those of the first other window on it, else the buffer's saved ones
// (with unit position 0 unless keep_unitpos). Called before the window is
// counted in target's b_windows.
void window_take_position(Editor& ed, Window* w, const Buffer* target, bool keep_unitpos) {
  const Window* other = nullptr;
  if (target->b_windows != 0) {
    for (const Window* o = ed.store.window_list; o != nullptr && other == nullptr; o = o->w_next) {
      if (o != w && o->w_buffer == target) other = o;
    }
  }
  if (other != nullptr) {
    w->w_curline = other->w_curline;
    w->w_curoff = other->w_curoff;
    w->w_unitpos = other->w_unitpos;
    w->w_markline = other->w_markline;
    w->w_markoff = other->w_markoff;
  } else {
    w->w_curline = target->b_curline;
    w->w_curoff = target->b_curoff;
    w->w_unitpos = keep_unitpos ? static_cast<int8_t>(target->b_unitpos) : int8_t{0};
    w->w_markline = target->b_markline;
    w->w_markoff = target->b_markoff;
  }
}

}  // namespace

std::vector<const char*> buffer_names(const Editor& ed) {
  std::vector<const char*> names;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) names.push_back(b->b_bname.c_str());
  return names;
}

// The first buffer in list order (the newest) named exactly name; with create,
// a new buffer at the head of the list when there is none. Null otherwise.
Buffer* buffer_find(Editor& ed, const std::string& name, bool create) {
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b->b_bname == name) return b;
  }
  if (!create) return nullptr;
  Buffer* b = buffer_create(ed, name);
  if (b == nullptr) return nullptr;
  b->b_next = ed.store.buffer_list;
  ed.store.buffer_list = b;
  return b;
}

// A new, empty, unlinked buffer; null after a message when the record or its
// header cannot be allocated.
Buffer* buffer_create(Editor& ed, const std::string& name) {
  Buffer* b = alloc_permit(ed) ? new (std::nothrow) Buffer : nullptr;
  if (b == nullptr) {
    echo_pause(ed, "ERROR: Cannot allocate BUFFER block");
    return nullptr;
  }
  Line* header = line_alloc(ed, nullptr, 0);
  if (header == nullptr) {
    delete b;
    return nullptr;
  }
  buffer_init(b, header, name);
  return b;
}

// Empties a buffer after asking about unsaved changes: FALSE or ABORT (buffer
// untouched) when the user does not confirm, else TRUE. Windows on the buffer
// end on its header.
Result buffer_clear(Editor& ed, Buffer* b) {
  if ((b->b_flags & BF_CHANGED) != 0) {
    Result answer = echo_yesno(ed, "Discard changes");
    if (answer != TRUE) return answer;
  }
  b->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
  Line* header = b->b_header;
  buffer_empty(ed, b);
  history_reset(b);
  set_source(b, nullptr);
  b->b_curline = header;
  b->b_curoff = 0;
  b->b_unitpos = 0;
  b->b_markline = nullptr;
  b->b_markoff = 0;
  return TRUE;
}

// Switches the current window to the named buffer (created when missing;
// LIST_BUFFER_NAME means the list buffer). The buffer left behind keeps the
// window's cursor, unit position and mark if no other window shows it; the
// buffer entered gives its saved ones, or those of a window already on it.
// FALSE only when the buffer cannot be had; nothing has changed then.
Result use_buffer(Editor& ed, const std::string& name) {
  StoreState& st = ed.store;
  Window* w = st.current_window;
  if (w == nullptr) return FALSE;
  Buffer* target = name == LIST_BUFFER_NAME ? st.list_buffer : buffer_find(ed, name, true);
  if (target == nullptr) return FALSE;

  (void)buffer_leave(ed, w);
  buffer_enter(ed, w, target, false);
  w->w_topline = target->b_header;
  w->w_topoff = 0;
  w->w_flags |= WF_FRAMED | WF_HARD | WF_MODE;
  reframe(w);
  if (shows_text(w)) run_display(ed, ed.hooks.display_hex);
  return TRUE;
}

bool buffer_leave(Editor& ed, Window* w) {
  if (is_listing(ed, ed.store.current_buffer) && shows_text(w)) {
    run_display(ed, ed.hooks.display_bytes);
    run_display(ed, ed.hooks.display_hex);
  }
  return w->w_buffer != nullptr && window_leave_buffer(w);
}

void buffer_enter(Editor& ed, Window* w, Buffer* b, bool keep_unitpos) {
  window_take_position(ed, w, b, keep_unitpos);
  ed.store.current_buffer = b;
  w->w_buffer = b;
  ++b->b_windows;
}

bool window_leave_buffer(Window* w) {
  Buffer* b = w->w_buffer;
  if (--b->b_windows != 0) return false;
  b->b_curline = w->w_curline;
  b->b_curoff = w->w_curoff;
  b->b_unitpos = static_cast<uint8_t>(w->w_unitpos);
  b->b_markline = w->w_markline;
  b->b_markoff = w->w_markoff;
  return true;
}

Result any_changed(Editor& ed) {
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if ((b->b_flags & BF_CHANGED) != 0) return TRUE;
  }
  return FALSE;
}

// Appends one row of the buffer list or help listing to the list buffer: a
// chunk of exactly 128 bytes, the text padded with spaces. FALSE when no chunk
// could be had.
Result list_addrow(Editor& ed, const std::string& text) { return listing_addrow(ed, ed.store.list_buffer, text); }

Result listing_addrow(Editor& ed, Buffer* list, const std::string& text) {
  if (list == nullptr) return FALSE;
  Line* row = line_alloc(ed, list, LIST_ROW);
  if (row == nullptr) return FALSE;
  size_t n = text.size() < LIST_ROW ? text.size() : LIST_ROW;
  std::memcpy(row->l_data, text.data(), n);
  std::memset(row->l_data + n, ' ', LIST_ROW - n);
  row->l_used = LIST_ROW;
  save_chunk(list, row);
  if (list->b_curline == list->b_header) list->b_curline = row;
  return TRUE;
}

bool is_listing(const Editor& ed, const Buffer* b) {
  return b != nullptr && (b == ed.store.list_buffer || b == ed.store.structure_buffer);
}

// Sets up "save-buffer" at the tail of the buffer list. It lives until the
// editor goes away, so its records do not count against the failure budget;
// without them the editor cannot run at all.
void save_init(Editor& ed) {
  Buffer* b = new Buffer;
  Line* header = line_make(0);
  if (header == nullptr) {
    delete b;
    throw ProgramExit{1, "ERROR: Cannot allocate BUFFER block"};
  }
  buffer_init(b, header, "save-buffer");
  b->b_type = BT_SAVE;
  b->b_flags = BF_READONLY;

  Buffer** tail = &ed.store.buffer_list;
  while (*tail != nullptr) tail = &(*tail)->b_next;
  *tail = b;
  ed.store.save_buffer = b;
}

// "#" and n + 1 in lower-case hexadecimal: 0 gives "#1", 9 gives "#a".
std::string numbered_name(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "#%x", static_cast<unsigned>(n) + 1u);
  return text;
}

// A zeroed window record, or null after a message when none can be allocated.
Window* window_create(Editor& ed) {
  Window* w = alloc_permit(ed) ? new (std::nothrow) Window{} : nullptr;
  if (w == nullptr) echo_pause(ed, "ERROR: Cannot allocate WINDOW block");
  return w;
}

// Unlinks a buffer from the buffer list (if it is there) and frees it with its
// ring. No window may show it.
void buffer_free(Editor& ed, Buffer* b) {
  if (b == nullptr) return;
  edit_announce(ed, EditNotice{b, EditKind::FREED, 0, 0});
  for (Buffer** link = &ed.store.buffer_list; *link != nullptr; link = &(*link)->b_next) {
    if (*link == b) {
      *link = b->b_next;
      break;
    }
  }
  if (ed.store.save_buffer == b) ed.store.save_buffer = nullptr;
  if (ed.store.list_buffer == b) ed.store.list_buffer = nullptr;
  if (ed.store.structure_buffer == b) ed.store.structure_buffer = nullptr;
  if (ed.store.current_buffer == b) ed.store.current_buffer = nullptr;
  if (b->b_disk.watch >= 0) ed.machine->unwatch_file(b->b_disk.watch);
  buffer_release(b);
}

// Frees every window and buffer (the listings and save buffer included).
void store_free_all(Editor& ed) {
  StoreState& st = ed.store;
  for (Window* w = st.window_list; w != nullptr;) {
    Window* next = w->w_next;
    delete w;
    w = next;
  }
  bool save_freed = false;
  for (Buffer* b = st.buffer_list; b != nullptr;) {
    Buffer* next = b->b_next;
    save_freed = save_freed || b == st.save_buffer;
    buffer_release(b);
    b = next;
  }
  if (st.save_buffer != nullptr && !save_freed) buffer_release(st.save_buffer);
  if (st.list_buffer != nullptr) buffer_release(st.list_buffer);
  if (st.structure_buffer != nullptr) buffer_release(st.structure_buffer);
  st.window_list = nullptr;
  st.current_window = nullptr;
  st.buffer_list = nullptr;
  st.current_buffer = nullptr;
  st.save_buffer = nullptr;
  st.list_buffer = nullptr;
  st.structure_buffer = nullptr;
}

}  // namespace zimb
