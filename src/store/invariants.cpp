// A consistency check of the whole store: ring links and addresses, positions
// on their rings, window counts, the current window and buffer, the tiling of
// the screen rows by the windows, and the save buffer's place in the list.
#include "store/invariants.h"

#include <string>
#include <vector>

#include "editor.h"
#include "store/history.h"
#include "store/line.h"
#include "platform/file_mapping.h"
#include "store/ring.h"

namespace zimb {

namespace {

// Far more chunks than any test builds: a walk that gets this long is lost.
constexpr long MAX_CHUNKS = 1L << 26;

std::string named(const Buffer* b, const std::string& what) {
  return "buffer \"" + b->b_bname + "\": " + what;
}

// Ring links, header fields, capacities and the l_addr chain.
std::string check_ring(const Buffer* b) {
  const Line* h = b->b_header;
  if (h == nullptr) return named(b, "no header");
  if (h->l_size != 0 || h->l_used != 0) return named(b, "header l_size or l_used not 0");
  if (h->l_ring == nullptr || h->l_ring->header != h) return named(b, "header without its ring");
  // The header's l_addr holds the buffer's base address (0 unless a range of
  // a file was read), so the first chunk starts there like any other.
  long count = 0;
  for (const Line* p = h;; p = p->l_next) {
    if (p->l_next == nullptr || p->l_prev == nullptr) return named(b, "null link");
    if (p->l_next->l_prev != p) return named(b, "l_next/l_prev disagree");
    if (++count > MAX_CHUNKS) return named(b, "ring does not close");
    if (p->l_next == h) break;
    const Line* c = p->l_next;
    if (c->l_size == 0) return named(b, "chunk with l_size 0");
    if (int{c->l_used} > int{c->l_size} + 1) return named(b, "l_used above l_size + 1");
    if (c->l_ring != h->l_ring) return named(b, "chunk of another ring");
    if (c->l_fresh) return named(b, "chunk never numbered");
    if (p != h && c->l_seq <= p->l_seq) return named(b, "order labels not growing");
    if (c->l_kind == LK_MAPPED && (c->l_map == nullptr || c->l_used > c->l_size)) {
      return named(b, "file-backed chunk without its mapping or past its bytes");
    }
    if (is_gap(c) && (c->l_map == nullptr || c->l_used != 0 || gap_span(c) == 0 ||
                      c->l_data + gap_span(c) > c->l_map->base + c->l_map->length)) {
      return named(b, "gap empty, without its mapping or past its bytes");
    }
    if (line_addr(c) != line_addr(p) + line_span(p)) {
      return named(b, p == h ? "first chunk not at the header's base address" : "l_addr chain broken");
    }
  }
  return "";
}

// A position (line, off) on the buffer's ring: the header only with offset 0,
// other chunks with offset below l_used except the end position.
std::string check_position(const Buffer* b, const Line* line, uint16_t off,
                           const std::string& what) {
  const Line* h = b->b_header;
  if (line == nullptr) return named(b, what + " has no chunk");
  if (line == h) return off == 0 ? "" : named(b, what + " on the header with an offset");
  for (const Line* p = h->l_next; p != h; p = p->l_next) {
    if (p != line) continue;
    if (off < p->l_used) return "";
    if (off == 0 && is_gap(p)) return "";  // the gap's first byte
    if (off == p->l_used && p->l_next == h) return "";
    return named(b, what + " offset out of bounds");
  }
  return named(b, what + " not on the buffer's ring");
}

std::string check_windows(const Editor& ed, const std::vector<const Buffer*>& buffers) {
  const StoreState& st = ed.store;
  bool current_seen = st.current_window == nullptr;
  int row = 0;
  for (const Window* w = st.window_list; w != nullptr; w = w->w_next) {
    const Buffer* b = w->w_buffer;
    bool known = false;
    for (const Buffer* k : buffers) known = known || k == b;
    if (b == nullptr || !known) return "window shows an unknown buffer";
    std::string e = check_position(b, w->w_topline, w->w_topoff, "window top");
    if (e.empty()) e = check_position(b, w->w_curline, w->w_curoff, "window cursor");
    if (e.empty() && w->w_markline != nullptr) {
      e = check_position(b, w->w_markline, w->w_markoff, "window mark");
    }
    if (!e.empty()) return e;
    if (w->w_toprow != row) return "window rows do not tile the screen";
    if (w->w_rows < 1) return "window with no text rows";
    row = w->w_toprow + w->w_rows + 1;
    current_seen = current_seen || w == st.current_window;
  }
  if (!current_seen) return "current_window not in window_list";
  if (st.window_list != nullptr && row != ed.term.screen_rows - 1 - st.rows_below_windows) {
    return "windows do not end above the rows below them";
  }
  if (st.current_window != nullptr && st.current_buffer != st.current_window->w_buffer) {
    return "current_buffer is not the current window's buffer";
  }
  return "";
}

// Window counts, and saved positions of buffers that no window shows.
std::string check_buffer_state(const Editor& ed, const Buffer* b) {
  int shown = 0;
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == b) ++shown;
  }
  if (shown != b->b_windows) return named(b, "b_windows does not count its windows");
  if (shown != 0) return "";
  std::string e = check_position(b, b->b_curline, b->b_curoff, "saved cursor");
  if (e.empty() && b->b_markline != nullptr) {
    e = check_position(b, b->b_markline, b->b_markoff, "saved mark");
  }
  return e;
}

}  // namespace

std::string check_invariants(const Editor& ed) {
  const StoreState& st = ed.store;
  std::vector<const Buffer*> buffers;
  long count = 0;
  for (const Buffer* b = st.buffer_list; b != nullptr; b = b->b_next) {
    if (++count > MAX_CHUNKS) return "buffer_list does not end";
    buffers.push_back(b);
  }
  if (st.save_buffer != nullptr && (buffers.empty() || buffers.back() != st.save_buffer)) {
    return "save buffer is not last in buffer_list";
  }
  for (const Buffer* listing : {st.list_buffer, st.structure_buffer}) {
    if (listing == nullptr) continue;
    for (const Buffer* b : buffers) {
      if (b == listing) return "a listing buffer is in buffer_list";
    }
    buffers.push_back(listing);
  }
  for (const Buffer* b : buffers) {
    std::string e = check_ring(b);
    if (e.empty()) e = check_buffer_state(ed, b);
    if (!e.empty()) return e;
    e = history_check(ed, b);
    if (!e.empty()) return named(b, e);
  }
  return check_windows(ed, buffers);
}

}  // namespace zimb
