// Helpers for the editing tests: fill the current buffer, put the window into
// a format and the cursor on an address, and read bytes and cursor back.
#pragma once
#include <cstdint>
#include <vector>

#include "common/buffer_bytes.h"
#include "row_format.h"
#include "scripted_editor.h"
#include "store/history.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/position.h"

namespace zimb::test {

using Bytes = std::vector<uint8_t>;

inline Window* window(ScriptedEditor& s) { return s.ed.store.current_window; }

// Inserts the bytes into the current buffer and puts the cursor and top back
// on the first byte; the buffer counts as unchanged.
inline void fill(ScriptedEditor& s, const Bytes& bytes) {
  if (!bytes.empty()) {
    ASSERT_EQ(line_insert_bytes(s.ed, bytes.data(), static_cast<uint32_t>(bytes.size())), TRUE);
  }
  Window* w = window(s);
  movepos(w, 0, POS_CURSOR, Move::TO, Fit::EXACT);
  movepos(w, 0, POS_TOP, Move::TO, Fit::EXACT);
  s.ed.store.current_buffer->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
  history_reset(s.ed.store.current_buffer);  // the bytes are where its history starts
  w->w_flags |= WF_HARD;
}

inline void use_format(ScriptedEditor& s, uint8_t type, uint8_t size, uint8_t swap = 0, int8_t shift = 0) {
  Window* w = window(s);
  w->w_format = format_for(type, size);
  w->w_swap = swap;
  w->w_shift = shift;
  w->w_unitpos = 0;
  w->w_flags |= WF_HARD;
}

// Cursor to an address (not aligned) and onto a digit of its unit.
inline void place(ScriptedEditor& s, uint32_t addr, int unitpos = 0) {
  Window* w = window(s);
  movepos(w, static_cast<int32_t>(addr), POS_CURSOR, Move::TO, Fit::EXACT);
  w->w_unitpos = static_cast<int8_t>(unitpos);
  w->w_flags |= WF_MODE;
}

inline Addr cursor(ScriptedEditor& s) { return cursor_addr(window(s)); }

inline Bytes contents(ScriptedEditor& s) { return contents(s.ed.store.current_buffer); }

// Cuts the current window to `rows` text rows and shows the same buffer in a
// second window on the rows below it, so the windows still tile the screen.
inline Window* shrink_window(ScriptedEditor& s, int rows) {
  Window* w = window(s);
  Window* below = new Window(*w);
  w->w_rows = static_cast<int16_t>(rows);
  below->w_toprow = static_cast<int16_t>(rows + 1);
  below->w_rows = static_cast<int16_t>(s.ed.term.screen_rows - 2 - rows - 1);
  below->w_next = w->w_next;
  w->w_next = below;
  ++w->w_buffer->b_windows;
  return below;
}

}  // namespace zimb::test
