// The step before each draw, where the windows are changed so that the draw
// only reads them: the layout for the screen's size and the values pane, the
// linked windows following the current one, every window due a redraw put on
// the grid and framed. Then the draw, and the same after a new screen size.
#include "display/redisplay.h"

#include "display/row_fit.h"
#include "display/screen.h"
#include "display/values_pane.h"
#include "display/window_pair.h"
#include "editor.h"
#include "store/position.h"
#include "store/window_cmds.h"

namespace zimb {

namespace {

// Lays the windows out again when the screen took a new size or the values
// pane wants other rows; their rows are fitted to the screen's width. While
// the windows cannot be laid out (a pattern being typed holds on to the
// window it came from), everything stays as it is and waits.
void lay_out_windows(Editor& ed) {
  const int pane = values_pane_rows(ed);
  if (pane != ed.store.rows_below_windows) ed.screen.layout_due = true;
  if (!ed.screen.layout_due) return;
  const int16_t was = ed.store.rows_below_windows;
  ed.store.rows_below_windows = static_cast<int16_t>(pane);
  if (!windows_fit_screen(ed)) {
    ed.store.rows_below_windows = was;
    return;
  }
  ed.screen.layout_due = false;
  fit_window_formats(ed);
}

// Whether the cursor is on one of the window's text rows.
bool cursor_in_view(const Window* w) {
  const Addr top = top_addr(w);
  const Addr cur = cursor_addr(w);
  return cur >= top && cur - top < Addr{w->w_format->r_bytes} * static_cast<Addr>(w->w_rows);
}

}  // namespace

void settle_windows(Editor& ed) {
  lay_out_windows(ed);
  const Window* cw = ed.store.current_window;
  const Buffer* cb = ed.store.current_buffer;
  pairs_forget_gone(ed);
  linked_follow(ed);
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    // Only the current window's own buffer drags its linked windows along: while
    // a command works on another buffer (save-all), the cursor is not theirs.
    if (cb != nullptr && cw != nullptr && cw->w_buffer == cb && (cb->b_flags & BF_LINKED) && w->w_buffer == cb) {
      const Addr was = cursor_addr(w);
      w->w_curline = cw->w_curline;
      w->w_curoff = cw->w_curoff;
      movepos(w, 0, POS_CURSOR, Move::BY, Fit::GRID);
      reframe(w);
      if (cursor_addr(w) != was) w->w_flags |= WF_MODE;  // its mode line shows the cursor it now has
    }
    if (w->w_flags != 0) {
      movepos(w, 0, POS_TOP, Move::BY, Fit::GRID);
      movepos(w, 0, POS_CURSOR, Move::BY, Fit::GRID);
      // A window its command framed keeps its top, unless putting the cursor
      // on the grid took it out of view (a shifted grid rounds up).
      if (!(w->w_flags & WF_FRAMED) || !cursor_in_view(w)) reframe(w);
    }
  }
}

void redisplay(Editor& ed) {
  settle_windows(ed);
  update_screen(ed);
}

// The message on the echo line (a prompt drawn as a message, the search
// pattern's, included) stays on the screen drawn anew, and still goes at the
// next key as it would have; a reply being typed is shown again by the reply
// editor itself.
void screen_resized(Editor& ed) {
  vt_size(ed);
  ed.screen.layout_due = true;
  settle_windows(ed);
  const uint16_t shown = ed.echo.echo_used;
  if (shown != 0 && !ed.echo.reply_active) vt_plain_row(ed, ed.term.screen_rows - 1, ed.echo.message);
  update_screen(ed);
  ed.echo.echo_used = shown;
}

}  // namespace zimb
