// visitrange: the current window leaves its buffer (which keeps the window's
// cursor and mark when no other window shows it) and takes the file's buffer,
// an old one found by file name or a new one named after the file.
#include "files/file_visit.h"

#include <sys/stat.h>

#include "editor.h"
#include "files/file_io.h"
#include "files/file_range.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/buffer_cmds.h"
#include "store/byte_cursor.h"
#include "term/echo.h"

namespace zimb {

namespace {

// Takes the current window off its buffer. A buffer no window shows any more
// is an ordinary one again (the list buffer no longer holds its listing),
// except the save buffer.
void leave_buffer(Editor& ed, Window* w) {
  Buffer* old = w->w_buffer;
  if (buffer_leave(ed, w) && old != ed.store.save_buffer) old->b_type = BT_FILE;
}

// Puts the window on the buffer with the cursor and mark the buffer kept, or
// those of the first other window that shows it. The top is the cursor's
// chunk; the screen update aligns and frames it.
void enter_buffer(Editor& ed, Window* w, Buffer* b) {
  buffer_enter(ed, w, b, true);
  w->w_topline = w->w_curline;
  w->w_topoff = 0;
  w->w_flags |= WF_MODE | WF_HARD;
}

// Starts the top half a window of chunks above the cursor's chunk, never
// before the first chunk nor across a run whose records are not made.
void top_above_cursor(Window* w) {
  Line* top = w->w_curline;
  for (int i = 0; i < w->w_rows / 2 && !is_header(top) && !is_header(top->l_prev) && !is_gap(top->l_prev); ++i) {
    top = top->l_prev;
  }
  w->w_topline = top;
  w->w_topoff = 0;
}

}  // namespace

Buffer* file_buffer(Editor& ed, const std::string& name) {
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b->b_fname == name) return b;
  }
  return nullptr;
}

namespace {

// The buffer that holds the file name names by another name (a link, a
// path of its own): the same device and inode as it was read or saved, or null.
Buffer* file_buffer_by_identity(Editor& ed, const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return nullptr;
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    const OnDisk& d = b->b_disk;
    if (d.known && d.exists && d.device == static_cast<uint64_t>(st.st_dev) &&
        d.inode == static_cast<uint64_t>(st.st_ino))
      return b;
  }
  return nullptr;
}

}  // namespace

// A file that already has a buffer is shown in it (never read twice: two
// buffers on one file would each save over the other's edits).
Result visitrange(Editor& ed, const std::string& name, Addr start, Addr end, bool view) {
  Window* w = ed.store.current_window;
  Buffer* found = file_buffer(ed, name);
  const bool same_name = found != nullptr;
  if (found == nullptr) found = file_buffer_by_identity(ed, name);
  if (found != nullptr) {
    if (view) {
      echo_message(ed, "ERROR: Buffer exists");
      return FALSE;
    }
    leave_buffer(ed, w);
    enter_buffer(ed, w, found);
    top_above_cursor(w);
    if (ed.macro.macro_play != MACRO_NONE) return TRUE;
    const std::string said = same_name ? "ERROR: Old buffer" : "File already visited in buffer " + found->b_bname;
    echo_message(ed, said.c_str());
    return TRUE;
  }
  FileHandle f;
  if (openread(ed, f, name) == IO_FAIL) return FALSE;  // it said why
  return visitopened(ed, f, start, end);
}

// The file is open before its buffer is made, so that a file that cannot be
// read makes none and asks for no buffer name.
Result visitopened(Editor& ed, FileHandle& f, Addr start, Addr end) {
  Window* w = ed.store.current_window;
  const std::string& name = f.name;
  std::string bname = namefromfile(name);
  while (buffer_find(ed, bname, false) != nullptr) {
    if (ed.files.startup_reading) {
      bname = numbered_name(ed.files.name_counter++);
      break;
    }
    char reply[BUFFER_NAME_FIELD];
    const Result answer = echo_reply(ed, "Buffer name: ", reply, BUFFER_NAME_FIELD);
    if (answer == ABORT) return ABORT;
    if (answer == FALSE || bname == reply) break;  // the old buffer takes the file
    bname = reply;
  }
  Buffer* b = buffer_find(ed, bname, true);
  if (b == nullptr) {
    echo_pause(ed, "ERROR: Cannot create buffer");
    return FALSE;
  }
  leave_buffer(ed, w);
  enter_buffer(ed, w, b);
  const Result read = readopened(ed, f, start, end);
  if (read == TRUE) read_tell_format(ed, name);
  return read;
}

}  // namespace zimb
