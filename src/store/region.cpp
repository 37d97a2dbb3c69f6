// Finding the region of the current window from its cursor and mark.
#include "store/region.h"

#include "editor.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

// Compares cursor and mark as addresses, since chunk pointers carry no order, and leaves region
// untouched when there is no mark.
Result region_get(Editor& ed, Region& region) {
  const Window* w = ed.store.current_window;
  if (w->w_markline == nullptr) {
    echo_message(ed, "No mark in this window");
    return FALSE;
  }
  const Addr cursor = cursor_addr(w);
  // The stored l_addr may lag behind an edit; line_addr corrects it.
  const Addr mark = line_addr(w->w_markline) + w->w_markoff;
  if (cursor < mark) {
    region.rg_line = w->w_curline;
    region.rg_offset = w->w_curoff;
    region.rg_size = mark - cursor;
  } else {
    // Equal addresses land here too, giving size 0.
    region.rg_line = w->w_markline;
    region.rg_offset = w->w_markoff;
    region.rg_size = cursor - mark;
  }
  return TRUE;
}

}  // namespace zimb
