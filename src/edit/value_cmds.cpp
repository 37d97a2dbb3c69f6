// overwrite-value: one command, one undo step. The bytes that lie within the
// buffer are overwritten; what runs past the end is appended, as data entry
// appends a unit at the end, unless the buffer's size is locked. A store
// failure part way puts back what was written, so nothing half done stays.
#include "edit/value_cmds.h"

#include <algorithm>
#include <string>

#include "edit/typed_value.h"
#include "editor.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr int TYPE_REPLY = 16;
constexpr int VALUE_REPLY = 80;

constexpr const char* MSG_READ_ONLY = "ERROR: Buffer can not be modified";
constexpr const char* MSG_SIZE_LOCKED = "ERROR: Buffer size can not be changed";
constexpr const char* MSG_UNKNOWN_TYPE = "ERROR: Unknown value type";
constexpr const char* MSG_NOT_WRITTEN = "ERROR: Value not written";

}  // namespace

Result overwrite_value(Editor& ed, int16_t, int64_t, KeyCode) {
  Buffer* b = ed.store.current_buffer;
  Window* w = ed.store.current_window;
  if (b->b_flags & BF_READONLY) {
    echo_message(ed, MSG_READ_ONLY);
    return ABORT;
  }
  char name[TYPE_REPLY];
  Result s = echo_read_choice(ed, "Value type: ", name, TYPE_REPLY, EF_NEW, value_type_names());
  if (s != TRUE) return s;
  const ValueType* type = value_type(name);
  if (type == nullptr) {
    echo_message(ed, MSG_UNKNOWN_TYPE);
    return ABORT;
  }
  char text[VALUE_REPLY];
  EchoArg arg;
  arg.text = type->name;
  s = echo_reply(ed, "Value as %s: ", text, VALUE_REPLY, arg);
  if (s != TRUE) return s;
  uint8_t bytes[VALUE_TYPE_MAX_SIZE] = {};
  const std::string refused = encode_value(*type, text, bytes);
  if (!refused.empty()) {
    echo_message(ed, refused.c_str());
    return ABORT;
  }

  const Addr at = cursor_addr(w);
  const Addr end = buffer_end(b);
  const Addr inside = std::min<Addr>(type->size, end - std::min(end, at));
  const Addr past = type->size - inside;
  if (past > 0 && (b->b_flags & BF_SIZELOCK)) {
    echo_message(ed, MSG_SIZE_LOCKED);
    return ABORT;
  }
  uint8_t old[VALUE_TYPE_MAX_SIZE] = {};
  (void)buffer_read(b, at, old, inside);  // inside the buffer: all of them are there
  const Addr done = buffer_overwrite(ed, b, at, bytes, nullptr, inside);
  bool whole = done == inside;
  // The insert has said why it failed (memory).
  if (whole && past > 0) whole = buffer_insert(ed, b, end, bytes + inside, past) == TRUE;
  if (!whole) {
    (void)buffer_overwrite(ed, b, at, old, nullptr, done);  // the bytes were just written: they take the old ones
    if (done != inside) echo_message(ed, MSG_NOT_WRITTEN);
    return FALSE;
  }
  buffer_mark_changed(ed, b, WF_HARD);
  return TRUE;
}

}  // namespace zimb
