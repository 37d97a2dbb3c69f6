// Pairs of windows: what is forgotten when a window goes, and the linked
// window following the current one.
#include "display/window_pair.h"

#include <algorithm>

#include "editor.h"
#include "store/line.h"
#include "store/position.h"

namespace zimb {

namespace {

bool still_shown(const Editor& ed, const WindowPair& p) {
  bool a = false, b = false;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    a |= w == p.a && w->w_buffer == p.buffer_a;
    b |= w == p.b && w->w_buffer == p.buffer_b;
  }
  return a && b;
}

}  // namespace

WindowPair pair_at_cursors(const Window* a, const Window* b) {
  WindowPair p;
  p.a = a;
  p.b = b;
  p.buffer_a = a->w_buffer;
  p.buffer_b = b->w_buffer;
  p.distance = static_cast<int64_t>(cursor_addr(b)) - static_cast<int64_t>(cursor_addr(a));
  return p;
}

void pairs_forget_gone(Editor& ed) {
  if (ed.screen.compared.a != nullptr && !still_shown(ed, ed.screen.compared)) ed.screen.compared = {};
  if (ed.screen.linked.a != nullptr && !still_shown(ed, ed.screen.linked)) ed.screen.linked = {};
}

void linked_follow(Editor& ed) {
  const WindowPair& p = ed.screen.linked;
  Window* cw = ed.store.current_window;
  // Only the current window's own buffer moves the other: while a command
  // works on another buffer (save-all), the cursor is not the pair's.
  if (!p.holds(cw) || cw->w_buffer != ed.store.current_buffer) return;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w == cw || !p.holds(w)) continue;
    const Buffer* b = w->w_buffer;
    const int64_t base = static_cast<int64_t>(line_addr(b->b_header));
    const int64_t end = static_cast<int64_t>(buffer_end(b));
    const int64_t target = std::clamp(p.across(cw, cursor_addr(cw)), base, end);
    if (target == static_cast<int64_t>(cursor_addr(w))) continue;
    movepos(w, target, POS_CURSOR, Move::TO, Fit::GRID);
    reframe(w);
    w->w_flags |= WF_MODE;  // its mode line shows the cursor it now has
  }
}

}  // namespace zimb
