// The region commands. The save buffer collects the bytes: the first kill
// after any other command empties it, the kills that follow append to it
// (TF_KILL carried from this_flag to last_flag by the command loop).
#include "store/region_cmds.h"

#include <new>
#include <string>
#include <vector>

#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/buffer_cmds.h"
#include "store/buffer_list.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/position.h"
#include "store/progress.h"
#include "store/region.h"
#include "store/yank.h"
#include "term/echo.h"

namespace zimb {

namespace {

// Redraws the save buffer's window after the save buffer changed under it.
void refresh_save_window(Editor& ed) {
  if (ed.store.save_buffer->b_windows > 0) (void)show_save_buf(ed, 0, 1, KEY_NONE);  // a redraw only
}

// Reads the region's bytes one at a time, from its start.
struct RegionReader {
  ConstByteCursor at;
  const std::vector<uint8_t>* copy;  // the bytes, when taken out beforehand
  Addr next = 0;

  uint8_t get() {
    if (copy != nullptr) return (*copy)[next++];
    at.settle();  // the region's bytes lie ahead
    const uint8_t byte = *at.data();
    ++at.off;
    return byte;
  }
};

// The region's bytes, in address order. Used only when the region lies in
// the save buffer itself, which is emptied before the copy. False (after a
// message) when there is no memory for them.
bool snapshot(Editor& ed, const Region& region, std::vector<uint8_t>& out) {
  try {
    out.reserve(region.rg_size);
  } catch (const std::bad_alloc&) {
    echo_message(ed, "ERROR: Cannot allocate memory for the region");
    return false;
  }
  ConstByteCursor start{region.rg_line, region.rg_offset};
  start.walk(region.rg_size, [&](const Line* chunk, uint16_t from, uint32_t count) {
    out.insert(out.end(), chunk->l_data + from, chunk->l_data + from + count);
  });
  return true;
}

// Appends the region to the save buffer with a progress message after the
// bytes 1, 257, 1025 and so on; the keyboard is asked at the first of them and
// then every so many bytes. FALSE when a chunk could not be had or Ctl-G was
// typed; the bytes appended so far stay.
Result append_region(Editor& ed, RegionReader& reader, Addr size, Addr cursor) {
  Buffer* save = ed.store.save_buffer;
  Progress progress(ed, BYTE_CADENCE);
  Addr polled = 0;  // bytes appended up to the last poll
  for (Addr i = 0; i < size; ++i) {
    if (save_byte(ed, save, reader.get()) != TRUE) return FALSE;
    if (!progress.cadence().at(i)) continue;
    const char* number_format = ed.store.current_window->w_format->r_longfmt;
    progress.show("Processing at %s, Hit Ctl-G to quit.", number_format, cursor);
    if (progress.poll(i + 1 - polled)) return FALSE;
    polled = i + 1;
  }
  return TRUE;
}

}  // namespace

void kill_start(Editor& ed) {
  // Changes typed into the save buffer are kept if the user says so; the kill
  // then adds to them.
  if ((ed.store.last_flag & TF_KILL) == 0 && ed.store.save_buffer != nullptr)
    (void)buffer_clear(ed, ed.store.save_buffer);
  ed.store.this_flag |= TF_KILL;
}

// Moves the region into the save buffer. The result is line_delete's; "ok"
// only when the delete went through (a failed one has said why).
Result delete_mark_to_cursor(Editor& ed, int16_t, int64_t, KeyCode) {
  Region region;
  const Result got = region_get(ed, region);
  if (got != TRUE) return got;
  kill_start(ed);
  Window* w = ed.store.current_window;
  w->w_curline = region.rg_line;
  w->w_curoff = region.rg_offset;
  const Result deleted = line_delete(ed, region.rg_size, true);
  mark_changed(ed, WF_HARD);
  refresh_save_window(ed);
  if (deleted == TRUE) echo_message(ed, "ok");
  return deleted;
}

// Copies the region to the end of the save buffer. A copy stopped by Ctl-G
// or by lack of memory keeps what it appended and leaves the windows alone.
Result copy_mark_to_cursor(Editor& ed, int16_t, int64_t, KeyCode) {
  Region region;
  const Result got = region_get(ed, region);
  if (got != TRUE) return got;
  const Addr cursor = cursor_addr(ed.store.current_window);
  // A region of the save buffer itself would be freed by the clear below:
  // its bytes are taken out first.
  std::vector<uint8_t> copy;
  const bool own = ed.store.current_buffer == ed.store.save_buffer && (ed.store.last_flag & TF_KILL) == 0;
  if (own && !snapshot(ed, region, copy)) return FALSE;
  kill_start(ed);
  RegionReader reader{{region.rg_line, region.rg_offset}, own ? &copy : nullptr};
  if (append_region(ed, reader, region.rg_size, cursor) != TRUE) return FALSE;
  refresh_save_window(ed);
  list_refresh(ed);
  echo_message(ed, "ok");
  return TRUE;
}

// Copies the region into the named buffer (made when needed), which becomes
// a save kind of buffer, and comes back to the buffer it started from. The
// target is filled by yanking, so it must accept changes as yank would.
Result save_mark_to_cursor(Editor& ed, int16_t f, int64_t n, KeyCode key) {
  char reply[BUFFER_NAME_FIELD];
  const Result asked = echo_reply(ed, "Save in buffer: ", reply, BUFFER_NAME_FIELD);
  if (asked != TRUE) return asked;
  const std::string start_name = ed.store.current_buffer->b_bname;
  if (start_name == reply) {
    echo_message(ed, "ERROR: Can't save to self!");
    return FALSE;
  }
  if (const Buffer* target = buffer_find(ed, reply, false)) {
    if (target->b_flags & BF_READONLY) {
      echo_message(ed, "ERROR: Buffer can not be modified");
      return FALSE;
    }
    if (target->b_flags & BF_SIZELOCK) {
      echo_message(ed, "ERROR: Buffer size can not be changed");
      return FALSE;
    }
  }
  // Nothing is saved unless the whole region reached the save buffer.
  const Result copied = copy_mark_to_cursor(ed, f, n, key);
  if (copied != TRUE) return copied;
  if (use_buffer(ed, reply) != TRUE) return FALSE;
  ed.store.current_buffer->b_type = BT_SAVE;
  const Result yanked = insert_save_buffer(ed, n);
  (void)use_buffer(ed, start_name);  // back to a buffer that exists
  if (yanked != TRUE) return FALSE;  // the yank has said why, or was stopped
  echo_message(ed, "ok");
  return TRUE;
}

}  // namespace zimb
