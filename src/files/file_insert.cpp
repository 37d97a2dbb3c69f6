// insert-file reads the file into the scratch buffer "#tempbuf#", copies that
// buffer in at the cursor as yank-buffer does, and kills the scratch buffer
// on every way out. file-visit-split visits a file in the upper half of a
// split, so the lower window keeps the buffer it showed.
#include "files/file_insert.h"

#include <string>

#include "editor.h"
#include "files/file_io.h"
#include "files/file_range.h"
#include "files/file_visit.h"
#include "store/buffer.h"
#include "store/kill_buffer.h"
#include "store/position.h"
#include "store/window_cmds.h"
#include "store/yank.h"
#include "term/echo.h"

namespace zimb {

namespace {

const char* const TEMP_BUFFER = "#tempbuf#";

// Back to the buffer the command started from, then the scratch buffer goes.
Result give_up(Editor& ed, const std::string& home, Result result) {
  // Going back to a buffer that exists cannot fail; the scratch buffer,
  // unchanged, goes without a question.
  (void)use_buffer(ed, home);
  (void)remove_buffer(ed, TEMP_BUFFER);
  return result;
}

}  // namespace

// The result is the scratch buffer's kill once the bytes are in; FALSE when
// the file cannot be read or the insertion fails, the prompt's result when it
// is not answered. Inserting into the scratch buffer itself is refused: it
// would be emptied by the read. Only a missing file is "Not found": a file
// that cannot be read, or a read stopped short, keeps the message that said
// why.
Result insert_file(Editor& ed, int16_t, int64_t, KeyCode) {
  const std::string home = ed.store.current_buffer->b_bname;
  if (home == TEMP_BUFFER) {
    echo_message(ed, "ERROR: can't yank to self!");
    return FALSE;
  }
  const Result switched = use_buffer(ed, TEMP_BUFFER);
  if (switched != TRUE) return switched;
  const Buffer* temp = ed.store.current_buffer;

  std::string name;
  const Result asked = ask_file_reply(ed, "Insert file: ", name);
  if (asked != TRUE) return give_up(ed, home, asked);
  Addr start = 0, end = 0;
  if (parserange(ed, name, start, end) != TRUE) return give_up(ed, home, FALSE);
  FileHandle f;
  const int16_t opened = openread(ed, f, name);
  if (opened != IO_DONE) {
    if (opened == IO_END) echo_message(ed, "Not found");
    return give_up(ed, home, FALSE);
  }
  const Result read = readopened(ed, f, start, end);
  if (read != TRUE) return give_up(ed, home, read);

  if (use_buffer(ed, home) != TRUE || ed.store.current_buffer == temp || insert_buffer_bytes(ed, temp) != TRUE) {
    (void)remove_buffer(ed, TEMP_BUFFER);  // the insert has said why it stopped
    return FALSE;
  }
  echo_message(ed, "ok");
  const Result killed = remove_buffer(ed, TEMP_BUFFER);
  reframe(ed.store.current_window);
  return killed;
}

// Visits the file in the upper window of a split (a split that cannot be made
// leaves the visit in the one window). A file that cannot be read is known
// before the split, which is then not made.
Result file_visit_split(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  const Result asked = ask_file_reply(ed, "Visit file: ", name);
  if (asked != TRUE) return asked;
  Addr start = 0, end = 0;
  if (parserange(ed, name, start, end) != TRUE) return FALSE;
  FileHandle f;
  const bool held = file_buffer(ed, name) != nullptr;
  if (!held && openread(ed, f, name) == IO_FAIL) return FALSE;  // it said why
  (void)window_split(ed, 0, 1, KEY_NONE);  // no room for a split: the visit uses this window
  return held ? visitrange(ed, name, start, end) : visitopened(ed, f, start, end);
}

}  // namespace zimb
