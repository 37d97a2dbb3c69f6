// Windows set up by hand on chosen screen rows, for tests that build an editor
// without the window commands.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "editor.h"
#include "store/buffer.h"

namespace zimb::test {

// Appends a window on b to window_list, top and cursor on its first byte (the
// header when empty); the first window made becomes current.
inline Window* add_window(Editor& ed, Buffer* b, const RowFormat* fmt, int toprow, int rows) {
  Window* w = window_create(ed);
  EXPECT_NE(w, nullptr);
  w->w_buffer = b;
  ++b->b_windows;
  w->w_topline = w->w_curline = b->b_header->l_next;
  w->w_format = fmt;
  w->w_toprow = static_cast<int16_t>(toprow);
  w->w_rows = static_cast<int16_t>(rows);
  Window** tail = &ed.store.window_list;
  while (*tail != nullptr) tail = &(*tail)->w_next;
  *tail = w;
  if (ed.store.current_window == nullptr) {
    ed.store.current_window = w;
    ed.store.current_buffer = b;
  }
  return w;
}

}  // namespace zimb::test
