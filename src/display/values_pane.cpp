// The values pane. Its rows come from the values text at the screen's width;
// the windows give it rows when it is shown (the layout runs at the next
// update), and take them back when it is hidden or no longer fits.
#include "display/values_pane.h"

#include <algorithm>

#include "display/screen.h"
#include "display/value_text.h"
#include "editor.h"
#include "store/buffer_edit.h"
#include "store/byte_cursor.h"
#include "store/edit_target.h"
#include "store/file_chunks.h"
#include "term/echo.h"

namespace zimb {

namespace {

// The rows an 80x25 screen gives the windows: by default the pane is shown
// only where the windows keep at least these.
constexpr int DEFAULT_WINDOW_ROWS = SCREEN_ROWS - 1;

int window_count(const Editor& ed) {
  int n = 0;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) ++n;
  return n;
}

// Whether a pane of `height` rows leaves every window a text row and a mode line.
bool leaves_room(const Editor& ed, int height) {
  return ed.term.screen_rows - 1 - height >= 2 * window_count(ed);
}

}  // namespace

int values_pane_rows(const Editor& ed) {
  const int height = value_rows_height(ed.term.screen_cols);
  bool shown = false;
  switch (ed.screen.values_pane) {
    case ValuesPane::SHOWN: shown = true; break;
    case ValuesPane::HIDDEN: shown = false; break;
    case ValuesPane::BY_SIZE: shown = ed.term.screen_rows - 1 - height >= DEFAULT_WINDOW_ROWS; break;
  }
  return shown && leaves_room(ed, height) ? height : 0;
}

void draw_values_pane(Editor& ed) {
  const int rows = ed.store.rows_below_windows;
  const Window* w = ed.store.current_window;
  if (rows <= 0 || w == nullptr) return;
  // The bytes from the editing target's cursor on, as many as there are up
  // to VALUE_BYTES: a pattern being typed shows its own.
  uint8_t bytes[VALUE_BYTES] = {};
  size_t count = 0;
  const CurrentTarget target(ed);
  const ShownSpan& marked = ed.screen.field_shades.marked;
  if (target->window() == nullptr) {
    count = static_cast<size_t>(target->read(bytes, VALUE_BYTES));
  } else if (w->w_buffer == ed.store.structure_buffer && marked.buffer != nullptr) {
    // The structure window's rows are text: the values are those of the
    // bytes of the field it marks.
    count = static_cast<size_t>(buffer_read(marked.buffer, marked.at, bytes, VALUE_BYTES));
  } else {
    ConstByteCursor at{w->w_curline, w->w_curoff};
    while (count < VALUE_BYTES && at.settle()) {
      const auto piece = static_cast<uint32_t>(std::min<size_t>(VALUE_BYTES - count, at.run()));
      chunk_bytes(at.line, at.off, piece, bytes + count);  // a file's bytes from the file, not the mapping
      count += piece;
      at.off = static_cast<uint16_t>(at.off + piece);
    }
  }
  const std::vector<std::string> text = value_rows(bytes, count, ed.term.screen_cols);
  const int first = ed.term.screen_rows - 1 - rows;
  for (int r = 0; r < rows; ++r)
    vt_plain_row(ed, first + r, static_cast<size_t>(r) < text.size() ? text[static_cast<size_t>(r)] : std::string());
}

Result show_values(Editor& ed, int16_t, int64_t, KeyCode) {
  if (ed.store.rows_below_windows > 0) {
    ed.screen.values_pane = ValuesPane::HIDDEN;
    echo_message(ed, "Values pane hidden");
    return TRUE;
  }
  if (!leaves_room(ed, value_rows_height(ed.term.screen_cols))) {
    echo_message(ed, "ERROR: No room for the values pane");
    return FALSE;
  }
  ed.screen.values_pane = ValuesPane::SHOWN;
  echo_message(ed, "Values pane shown");
  return TRUE;
}

}  // namespace zimb
