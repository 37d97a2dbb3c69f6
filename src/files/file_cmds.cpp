// The file commands. Each asks for a file name (with an optional address
// range) and works through the range operations.
// File names are taken as typed: POSIX names are case-sensitive.
#include "files/file_cmds.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "editor.h"
#include "files/file_io.h"
#include "files/file_range.h"
#include "files/on_disk.h"
#include "files/save_plan.h"
#include "files/save_run.h"
#include "files/file_visit.h"
#include "store/buffer.h"
#include "store/file_chunks.h"
#include "store/history.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

// Asks for a file name and its range. The prompt's result when it is not
// TRUE; FALSE when the range is refused (the reply is then in name anyway).
Result ask_range(Editor& ed, const char* prompt, std::string& name, Addr& start, Addr& end,
                 bool& refused) {
  refused = false;
  const Result answer = ask_file_reply(ed, prompt, name);
  if (answer != TRUE) return answer;
  if (parserange(ed, name, start, end) != TRUE) {
    refused = true;
    return FALSE;
  }
  return TRUE;
}

void flag_windows(Editor& ed, const Buffer* b, uint8_t flags) {
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == b) w->w_flags |= flags;
  }
}

}  // namespace

// A refused range ends the command with TRUE; nothing was touched.
Result file_read(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  Addr start = 0, end = 0;
  bool refused = false;
  const Result asked = ask_range(ed, "Read file: ", name, start, end, refused);
  if (refused) return TRUE;
  if (asked != TRUE) return asked;
  return readrange(ed, name, start, end);
}

Result file_visit(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  Addr start = 0, end = 0;
  bool refused = false;
  const Result asked = ask_range(ed, "Visit file: ", name, start, end, refused);
  if (asked != TRUE) return asked;
  return visitrange(ed, name, start, end);
}

// Visits a file that has no buffer yet and makes its buffer read-only.
Result file_view(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  Addr start = 0, end = 0;
  bool refused = false;
  const Result asked = ask_range(ed, "View file (read only): ", name, start, end, refused);
  if (asked != TRUE) return asked;
  const Result visited = visitrange(ed, name, start, end, true);
  if (visited == TRUE) ed.store.current_buffer->b_flags |= BF_READONLY;
  return visited;
}

// Writes the buffer under a new name, which becomes the buffer's file name
// when the write succeeds; the next save makes no backup. A range written
// leaves the buffer as it was: it holds only a part of that file, and a save
// under the file's name would cut the file down to that part.
Result file_write(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  Addr start = 0, end = 0;
  bool refused = false;
  const Result asked = ask_range(ed, "Write file: ", name, start, end, refused);
  if (asked != TRUE) return asked;
  Buffer* b = ed.store.current_buffer;
  SavePlan plan;
  Result written = plan_save(ed, {b, name, start, end}, plan);
  if (written == TRUE) written = run_save(ed, plan);
  if (start != WHOLE_START || end != WHOLE_END) return written;
  if (written == TRUE) {
    set_source(b, nullptr);  // the buffer is this file's contents now
    b->b_fname = name;
    b->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
    history_mark_saved(b);
    disk_note_name(ed, b);
    flag_windows(ed, b, WF_MODE);
  }
  b->b_flags &= static_cast<uint8_t>(~BF_BACKUP);
  return written;
}

// Writes a changed buffer back to its file; the first save after a read
// keeps the file as it was under its backup name. A save that fails leaves
// the file as it was, and the next save makes the backup again. The name is
// resolved again and compared with what was read or last saved: a file that
// another program changed, replaced or removed is written only after a
// question.
Result file_save(Editor& ed, int16_t, int64_t, KeyCode) {
  Buffer* b = ed.store.current_buffer;
  if ((b->b_flags & BF_CHANGED) == 0) return TRUE;
  if (b->b_fname.empty()) {
    if (b->b_type != BT_SAVE) echo_message(ed, "ERROR: No file name");
    return FALSE;
  }
  SaveRequest request{b, b->b_fname};
  request.verb = "Save";
  request.backup = (b->b_flags & BF_BACKUP) != 0;
  SavePlan plan;
  Result written = plan_save(ed, request, plan);
  if (written == TRUE) written = run_save(ed, plan);
  if (written == TRUE) {
    set_source(b, nullptr);  // the buffer is the file's contents now
    b->b_flags &= static_cast<uint8_t>(~(BF_CHANGED | BF_TRUNCATED | BF_BACKUP));
    history_mark_saved(b);
    disk_note_name(ed, b);
    flag_windows(ed, b, WF_MODE);
  }
  return written;
}

// Gives the buffer a file name and, with a start address, a base address:
// the first byte's address becomes start. The end is not used.
Result buffer_set_file_name(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  if (ask_file_reply(ed, "File name: ", name) == ABORT) return ABORT;
  Addr start = 0, end = 0;
  if (parserange(ed, name, start, end) != TRUE) return FALSE;
  Buffer* b = ed.store.current_buffer;
  b->b_flags |= BF_CHANGED;
  history_lose_saved(ed, b);  // the new file holds none of its points
  history_rebase(b, b->b_header->l_addr, start);
  b->b_header->l_addr = start;
  renumber(b->b_header);
  b->b_fname = name;
  disk_note_name(ed, b);  // what the name holds now is what a save replaces
  // Every row's address changes, not only the mode line.
  flag_windows(ed, b, WF_MODE | WF_HARD);
  b->b_flags &= static_cast<uint8_t>(~BF_BACKUP);
  return TRUE;
}

// Reads the buffer's file again into it, after a question: what the file
// holds now (another program's change) replaces the buffer's bytes, its
// changes and its history, and the file is trusted again. The cursor keeps
// its address where the file still reaches it. A file that is gone, or can
// no longer be read, leaves the buffer as it was.
Result file_revert(Editor& ed, int16_t, int64_t, KeyCode) {
  Buffer* b = ed.store.current_buffer;
  if (b->b_fname.empty() || is_listing(ed, b)) {
    echo_message(ed, "ERROR: No file name");
    return FALSE;
  }
  const Result answer = echo_yesno(ed, "Revert the buffer to its file on disk, losing its changes");
  if (answer != TRUE) return answer;
  FileHandle f;
  const int16_t opened = openread(ed, f, b->b_fname);
  if (opened == IO_FAIL) return FALSE;  // it said why
  if (opened == IO_END) {
    echo_message(ed, ("ERROR: Cannot read " + b->b_fname + ": " + std::strerror(ENOENT)).c_str());
    return FALSE;
  }
  Window* w = ed.store.current_window;
  const Addr at = cursor_addr(w);
  b->b_flags &= static_cast<uint8_t>(~BF_CHANGED);  // asked already: the read does not ask again
  const Result read = readopened(ed, f, WHOLE_START, WHOLE_END);
  movepos(w, static_cast<int64_t>(std::min(at, buffer_end(b))), POS_CURSOR, Move::TO, Fit::GRID);
  reframe(w);
  return read;
}

}  // namespace zimb
