// N-way split deals the bytes of the current window's buffer, from its
// cursor on, in turn to the buffers of the other windows; n-way combine takes
// one byte from each other window in turn and appends them to the current
// window's buffer. The other windows go in list order from the one after the
// current window, wrapping round. Bytes are gathered between progress points
// and inserted as runs, so a long transfer neither walks nor renumbers a ring
// per byte.
#include "edit/split_combine.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "editor.h"
#include "row_format.h"
#include "store/buffer_edit.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "store/position.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

const char* const PROGRESS_TEXT = "Processing at %s, Hit Ctl-G to quit.";
const char* const REFUSED_TEXT = "Destination buffer must be empty and modifiable";

void make_current(Editor& ed, Window* w) {
  ed.store.current_window = w;
  ed.store.current_buffer = w->w_buffer;
}

// The windows other than w, from the one after it round to the one before.
std::vector<Window*> others(Editor& ed, Window* w) {
  std::vector<Window*> out;
  for (Window* p = w->w_next; p != nullptr; p = p->w_next) out.push_back(p);
  for (Window* p = ed.store.window_list; p != w; p = p->w_next) out.push_back(p);
  return out;
}

// A buffer may take the bytes when it holds none (whatever its base address),
// may change in size, and no other window shows it: a window that read or
// wrote it too would see its bytes move under it.
bool fit_destination(const Buffer* b) {
  const Line* header = b->b_header;
  for (const Line* p = header->l_next; p != header; p = p->l_next) {
    if (line_span(p) != 0) return false;
  }
  return (b->b_flags & (BF_READONLY | BF_SIZELOCK)) == 0 && b->b_windows == 1;
}

// Transfers from counter on up to and including the next progress point:
// the stretch of work that ends with a message and a poll. The stretch
// buffers are as long as the cadence's longest stretch.
constexpr ProgressCadence TRANSFER_CADENCE = BYTE_CADENCE;
constexpr uint32_t STRETCH_MAX = static_cast<uint32_t>(TRANSFER_CADENCE.longest_stretch());
uint32_t to_point(const Progress& progress, uint16_t counter) {
  return static_cast<uint32_t>(progress.cadence().next_from(counter) - counter + 1);
}

// A window's cursor as a walk over its buffer's bytes. The buffers read are
// never written during the walk, so the window's cursor is simply kept in
// step (as a move by one byte without fix would leave it).
class Reader {
 public:
  explicit Reader(Window* w) : w_(w) {}

  // True when the cursor is at the buffer end (the cursor is settled).
  bool at_end() {
    ByteCursor at = cursor();
    const bool end = !at.settle();
    keep(at);
    return end;
  }
  // The cursor's address.
  Addr addr() const { return line_addr(w_->w_curline) + w_->w_curoff; }
  // Bytes from the cursor to the buffer end.
  Addr left() const { return buffer_end(w_->w_buffer) - addr(); }
  // Copies up to n bytes from the cursor on to `to` and moves the cursor past
  // them. Fewer only at the buffer end.
  uint32_t read(uint8_t* to, uint32_t n) {
    ByteCursor at = cursor();
    const uint32_t got = at.read(to, n);
    keep(at);
    return got;
  }

 private:
  ByteCursor cursor() const { return {w_->w_curline, w_->w_curoff}; }
  void keep(const ByteCursor& at) {
    w_->w_curline = at.line;
    w_->w_curoff = at.off;
  }

  Window* w_;
};

// Deals n bytes round the runs, the first byte to runs[first]: each run
// takes every d-th byte, so the bytes are copied in strides, not one by one
// round the runs.
void deal(const uint8_t* bytes, uint32_t n, size_t first, std::vector<std::vector<uint8_t>>& runs) {
  const size_t d = runs.size();
  for (size_t k = 0; k < d && k < n; ++k) {
    std::vector<uint8_t>& run = runs[(first + k) % d];
    const size_t old = run.size();
    run.resize(old + (n - k + d - 1) / d);
    uint8_t* out = run.data() + old;
    for (size_t j = k; j < n; j += d) *out++ = bytes[j];
  }
}

// Takes up to n bytes, one from each reader in turn from readers[first] on,
// into `stretch`, and stops before the turn of a reader at its buffer end;
// returns the count. Each reader's bytes are read in one piece into scratch
// and put in place in strides.
uint32_t gather(std::vector<Reader>& readers, size_t first, uint32_t n, uint8_t* stretch, uint8_t* scratch) {
  const size_t s = readers.size();
  uint64_t len = n;
  for (size_t k = 0; k < s; ++k) {  // reader k's first turn at its end
    const Addr left = readers[(first + k) % s].left();
    if (left < len) len = std::min<uint64_t>(len, k + left * s);  // (small: no overflow)
  }
  for (size_t k = 0; k < s && k < len; ++k) {
    const uint32_t count = static_cast<uint32_t>((len - k + s - 1) / s);
    readers[(first + k) % s].read(scratch, count);
    for (uint32_t m = 0; m < count; ++m) stretch[k + m * s] = scratch[m];
  }
  return static_cast<uint32_t>(len);
}

// Inserts bytes at window w's cursor, which ends after them. False when a
// chunk could not be had (the bytes that found room are in).
bool insert_at(Editor& ed, Window* w, const uint8_t* bytes, size_t n) {
  if (n == 0) return true;
  EditEnd end;
  const Result result = buffer_insert(ed, w->w_buffer, cursor_addr(w), bytes, n, &end);
  if (end.line != nullptr) {
    w->w_curline = end.line;
    w->w_curoff = end.off;
  }
  return result == TRUE;
}

// Ends a transfer: every window reframed, the window that ends current, and
// the result. "ok" follows the last progress message.
Result finish(Editor& ed, Progress& progress, Window* current, Result result) {
  make_current(ed, current);
  reframe_all(ed);
  progress.finish();
  if (result == TRUE) echo_message(ed, "ok");
  return result;
}

}  // namespace

// Deals the bytes from the current window's cursor to its buffer end to the
// other windows in turn. Refused (nothing changed) unless there are other
// windows whose buffers fit_destination; they are then all marked changed
// before the first byte goes. TRUE with "ok" when all bytes went, the source
// cursor at its end and the window that took the last byte current. FALSE
// when Ctl-G is typed at a progress point or memory runs out; the bytes
// moved so far stay.
Result n_way_split(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* const source = ed.store.current_window;
  const std::vector<Window*> dests = others(ed, source);
  bool fit = !dests.empty();
  for (const Window* t : dests) fit = fit && fit_destination(t->w_buffer);
  if (!fit) {
    echo_message(ed, REFUSED_TEXT);
    return FALSE;
  }
  for (Window* t : dests) buffer_mark_changed(ed, t->w_buffer, WF_HARD);

  Progress progress(ed, TRANSFER_CADENCE);
  const size_t d = dests.size();
  std::vector<std::vector<uint8_t>> runs(d);
  auto flush_runs = [&]() -> Window* {  // the window whose insert failed, or null
    for (size_t i = 0; i < d; ++i) {
      const bool ok = insert_at(ed, dests[i], runs[i].data(), runs[i].size());
      runs[i].clear();
      if (!ok) return dests[i];
    }
    return nullptr;
  };
  const char* const number_format = source->w_format->r_longfmt;
  Reader from(source);
  uint8_t stretch[STRETCH_MAX];
  uint16_t counter = 0;
  uint64_t work = 0;
  size_t next = 0;  // the destination of the next byte
  Window* last = dests.front();
  while (!from.at_end()) {
    const Addr start = from.addr();
    const uint32_t want = to_point(progress, counter);
    const uint32_t got = from.read(stretch, want);
    deal(stretch, got, next, runs);
    next = (next + got) % d;
    last = dests[(next + d - 1) % d];
    counter = static_cast<uint16_t>(counter + got);
    work += got;
    if (got < want) break;  // the source ran out before the point
    if (Window* failed = flush_runs()) return finish(ed, progress, failed, FALSE);
    make_current(ed, last);
    progress.show(PROGRESS_TEXT, number_format, start + got - 1);
    if (progress.poll(work)) return finish(ed, progress, last, FALSE);
    work = 0;
  }
  if (Window* failed = flush_runs()) return finish(ed, progress, failed, FALSE);
  return finish(ed, progress, last, TRUE);
}

// Appends to the current window's buffer one byte from each other window in
// turn, until a window's cursor is found at its buffer end at its turn.
// Refused (nothing changed) when the current buffer does not fit_destination
// or the current window is the last one. TRUE with "ok", the source that ran
// out current; FALSE when Ctl-G is typed at a progress point (the source just
// read current) or memory runs out (the destination current). The bytes moved
// so far stay.
Result n_way_combine(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* const dest = ed.store.current_window;
  if (dest->w_next == nullptr || !fit_destination(dest->w_buffer)) {
    echo_message(ed, REFUSED_TEXT);
    return FALSE;
  }
  const std::vector<Window*> sources = others(ed, dest);
  std::vector<Reader> readers(sources.begin(), sources.end());

  Progress progress(ed, TRANSFER_CADENCE);
  const size_t count = readers.size();
  uint8_t stretch[STRETCH_MAX];
  uint8_t scratch[STRETCH_MAX];
  uint16_t counter = 0;
  uint64_t work = 0;
  size_t i = 0;  // the source of the next byte
  for (;;) {
    const uint32_t want = to_point(progress, counter);
    const uint32_t got = gather(readers, i, want, stretch, scratch);
    const size_t from = (i + got + count - 1) % count;  // the source of the last byte
    i = (i + got) % count;
    counter = static_cast<uint16_t>(counter + got);
    work += got;
    if (!insert_at(ed, dest, stretch, got)) return finish(ed, progress, dest, FALSE);
    if (got < want) return finish(ed, progress, sources[i], TRUE);  // source i ran out
    make_current(ed, sources[from]);
    progress.show(PROGRESS_TEXT, sources[from]->w_format->r_longfmt, readers[from].addr() - 1);
    if (progress.poll(work)) return finish(ed, progress, sources[from], FALSE);
    work = 0;
  }
}

}  // namespace zimb
