// Ring bookkeeping: order labels, lagging addresses, the address index.
// An edit changes the l_used of one chunk; instead of rewriting l_addr of
// every later chunk, the ring notes that chunks from a frontier on lag by a
// sum, which line_addr adds. Only an edit on the other side of the frontier
// walks, and then only the chunks between the two places.
#include "store/ring.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "store/mapped_gap.h"
#include "store/store_state.h"

namespace zimb {

namespace {

constexpr uint64_t LABEL_MAX = std::numeric_limits<uint64_t>::max();
constexpr uint64_t LABEL_SPACING = uint64_t{1} << 32;

bool is_header(const RingState* r, const Line* p) { return p == r->header; }

// True when the chunk's stored l_addr lags (it lies at or after the frontier).
bool lags(const RingState* r, const Line* p) {
  return r->frontier != nullptr && !p->l_fresh && p->l_seq >= r->frontier->l_seq;
}

// Spreads the labels of every chunk of the ring evenly.
void relabel(RingState* r) {
  uint64_t count = 0;
  for (Line* p = r->header->l_next; !is_header(r, p); p = p->l_next) ++count;
  const uint64_t spacing = std::max<uint64_t>(1, std::min(LABEL_SPACING, LABEL_MAX / (count + 2)));
  uint64_t label = 0;
  for (Line* p = r->header->l_next; !is_header(r, p); p = p->l_next) {
    label += spacing;
    p->l_seq = label;
  }
}

// How many chunks a label range of 2^bits may hold before it is spread over
// a wider one: fewer the wider the range, so that a range is relabelled again
// only after many more links inside it and a link costs O(log n) labels
// however the links fall (inserts at one place halve the room each time).
double range_capacity(int bits) { return std::ldexp(1.0, bits) / std::pow(1.4, bits); }

// Labels `count` newly linked chunks, first to last in ring order, that found
// no room between their neighbours: the labels of the chunks around them
// are spread evenly over the narrowest aligned label range around the
// chunk before them that is sparse enough, together with theirs.
void relabel_around(RingState* r, Line* first, Line* last, uint64_t count) {
  const uint64_t lo = is_header(r, first->l_prev) ? 0 : first->l_prev->l_seq;
  for (int bits = 1; bits <= 64; ++bits) {
    const uint64_t mask = bits == 64 ? LABEL_MAX : (uint64_t{1} << bits) - 1;
    const uint64_t from = lo & ~mask;
    const uint64_t to = lo | mask;
    Line* start = first;
    uint64_t n = count;
    for (Line* p = first->l_prev; !is_header(r, p) && p->l_seq >= from; p = p->l_prev, ++n) start = p;
    for (Line* p = last->l_next; !is_header(r, p) && p->l_seq <= to; p = p->l_next) ++n;
    if (static_cast<double>(n + 1) > range_capacity(bits)) continue;
    // At least 1, since the range holds far more labels than chunks: the
    // labels lie strictly inside (from, to], below to, and so never on 0 or
    // LABEL_MAX, which stand for the header on either side.
    const uint64_t spacing = (to - from) / (n + 1);
    uint64_t label = from;
    Line* p = start;
    for (uint64_t i = 0; i < n; ++i, p = p->l_next) {
      label += spacing;
      p->l_seq = label;
    }
    return;
  }
  relabel(r);  // more chunks than labels can keep apart: cannot happen below billions
}

// Gives a newly linked chunk a label between its neighbours'.
void label(RingState* r, Line* chunk) {
  const uint64_t lo = is_header(r, chunk->l_prev) ? 0 : chunk->l_prev->l_seq;
  const uint64_t hi = is_header(r, chunk->l_next) ? LABEL_MAX : chunk->l_next->l_seq;
  if (hi <= lo || hi - lo < 2) {
    relabel_around(r, chunk, chunk, 1);
    return;
  }
  chunk->l_seq = lo + std::min((hi - lo) / 2, LABEL_SPACING);
}

// The first chunk from p on that is not newly linked, or null at the header.
Line* first_numbered(RingState* r, Line* p) {
  while (!is_header(r, p) && p->l_fresh) p = p->l_next;
  return is_header(r, p) ? nullptr : p;
}

// Makes the chunks from the frontier up to and including `upto` hold their
// own addresses; the frontier moves past them.
void settle(RingState* r, Line* upto) {
  for (Line* p = r->frontier;; p = p->l_next) {
    if (p->l_fresh) {
      p->l_addr = p->l_prev->l_addr + line_span(p->l_prev);  // the one before is settled
      p->l_fresh = false;
      --r->fresh;
    } else {
      p->l_addr += static_cast<Addr>(r->lag);
    }
    if (p == upto) break;
  }
  r->frontier = first_numbered(r, upto->l_next);
  if (r->frontier == nullptr) r->lag = 0;
}

// Links unlinked chunks in their order right after anchor, numbered from
// anchor's end (stored less held_back, for chunks past the frontier) and
// labelled step apart from anchor's label on; labels that do not fit are the
// caller's to spread again.
void link_run(RingState* r, Line* anchor, std::span<Line> chunks, Addr held_back, uint64_t step) {
  Line* after = anchor->l_next;
  Addr a = line_addr(anchor) + line_span(anchor);
  uint64_t label = is_header(r, anchor) ? 0 : anchor->l_seq;
  Line* last = anchor;
  for (Line& c : chunks) {
    c.l_prev = last;
    last->l_next = &c;
    c.l_ring = r;
    c.l_fresh = false;
    c.l_addr = a - held_back;
    a += line_span(&c);
    label += step;
    c.l_seq = label;
    last = &c;
  }
  last->l_next = after;
  after->l_prev = last;
  ++r->shape;
}

}  // namespace

void ring_link_after(Line* anchor, Line* chunk) {
  RingState* r = anchor->l_ring;
  chunk->l_prev = anchor;
  chunk->l_next = anchor->l_next;
  anchor->l_next->l_prev = chunk;
  anchor->l_next = chunk;
  chunk->l_ring = r;
  chunk->l_fresh = true;
  ++r->fresh;
  chunk->l_addr = 0;
  label(r, chunk);
  ++r->shape;
}

void ring_unlink(Line* chunk) {
  RingState* r = chunk->l_ring;
  if (r->frontier == chunk) {
    r->frontier = first_numbered(r, chunk->l_next);
    if (r->frontier == nullptr) r->lag = 0;
  }
  chunk->l_prev->l_next = chunk->l_next;
  chunk->l_next->l_prev = chunk->l_prev;
  chunk->l_ring = nullptr;
  if (chunk->l_fresh) --r->fresh;
  chunk->l_fresh = false;
  ++r->shape;
}

void ring_append(Line* header, Line* chunk) {
  Line* last = header->l_prev;
  const Addr a = line_addr(last) + line_span(last);
  ring_link_after(last, chunk);
  RingState* r = header->l_ring;
  chunk->l_fresh = false;
  --r->fresh;
  chunk->l_addr = r->frontier != nullptr ? a - static_cast<Addr>(r->lag) : a;
}

void ring_append_all(Line* header, std::span<Line> chunks) {
  if (chunks.empty()) return;
  RingState* r = header->l_ring;
  Line* last = header->l_prev;
  // Past the frontier a chunk holds its address less the lag, as an append does.
  const Addr held_back = r->frontier != nullptr ? static_cast<Addr>(r->lag) : 0;
  const uint64_t label = is_header(r, last) ? 0 : last->l_seq;
  const bool room = (LABEL_MAX - label) / LABEL_SPACING > chunks.size();
  link_run(r, last, chunks, held_back, LABEL_SPACING);
  if (!room) relabel(r);
}

void ring_link_block_after(Line* anchor, std::span<Line> chunks) {
  if (chunks.empty()) return;
  RingState* r = anchor->l_ring;
  if (r->fresh > 0) {  // inside an edit: numbered with the edit's own chunks
    for (Line& c : chunks) {
      ring_link_after(anchor, &c);
      anchor = &c;
    }
    return;
  }
  // Chunks linked after a lagging chunk lag with it.
  const Addr held_back = !is_header(r, anchor) && lags(r, anchor) ? static_cast<Addr>(r->lag) : 0;
  const uint64_t lo = is_header(r, anchor) ? 0 : anchor->l_seq;
  const uint64_t hi = is_header(r, anchor->l_next) ? LABEL_MAX : anchor->l_next->l_seq;
  const uint64_t step = (hi - lo) / (chunks.size() + 1);
  link_run(r, anchor, chunks, held_back, step);
  if (step == 0) relabel_around(r, &chunks.front(), &chunks.back(), chunks.size());
}

void ring_relink_all(Line* header) {
  RingState* r = header->l_ring;
  r->frontier = nullptr;
  r->lag = 0;
  r->fresh = 0;
  ++r->shape;
  Addr a = header->l_addr;
  for (Line* p = header->l_next; p != header; p = p->l_next) {
    p->l_ring = r;
    p->l_fresh = false;
    p->l_addr = a;
    a += line_span(p);
  }
  relabel(r);
}

void renumber(Line* from) {
  RingState* r = from->l_ring;
  if (r == nullptr) return;
  while (!is_header(r, from) && from->l_fresh) from = from->l_prev;
  if (!is_header(r, from) && lags(r, from)) settle(r, from);

  // Through the edited stretch: up to the last newly linked chunk, whose
  // neighbours may have changed too, every chunk takes its address now.
  Addr a = line_addr(from) + line_span(from);
  Line* c = from->l_next;
  for (; !is_header(r, c) && (c->l_fresh || r->fresh > 0); c = c->l_next) {
    if (c == r->frontier) {
      r->frontier = first_numbered(r, c->l_next);
      if (r->frontier == nullptr) r->lag = 0;
    }
    if (c->l_fresh) {
      c->l_fresh = false;
      --r->fresh;
    }
    c->l_addr = a;
    a += line_span(c);
  }
  if (r->fresh > 0) {  // a new chunk before `from`: number the whole ring
    ring_relink_all(r->header);
    return;
  }
  if (is_header(r, c)) return;
  const Addr old = line_addr(c);
  const auto d = static_cast<int64_t>(a - old);
  if (d == 0) return;
  if (r->frontier == nullptr || r->lag == 0) {
    r->frontier = c;
    r->lag = d;
  } else if (r->frontier == c) {
    r->lag += d;
  } else {
    // c lies before the frontier, which lags by another sum: the chunks in
    // between take the change now.
    for (Line* p = c; p != r->frontier; p = p->l_next) p->l_addr += static_cast<Addr>(d);
    r->lag += d;
  }
  if (r->lag == 0) r->frontier = nullptr;
}

Addr line_addr(const Line* chunk) {
  const RingState* r = chunk->l_ring;
  if (r == nullptr || is_header(r, chunk) || !lags(r, chunk)) return chunk->l_addr;
  return chunk->l_addr + static_cast<Addr>(r->lag);
}

void line_at(Line* header, Addr a, Line*& line, uint16_t& off) {
  RingState* r = header->l_ring;
  line = header;
  off = 0;
  if (header->l_next == header) return;
  if (r->indexed_shape != r->shape) {
    r->index.clear();
    for (Line* p = header->l_next; p != header; p = p->l_next) r->index.push_back(p);
    r->indexed_shape = r->shape;
  }
  const std::vector<Line*>& index = r->index;
  if (a < line_addr(index.front())) {
    line = index.front();
    return;
  }
  // The last chunk that starts at or below a: past empty chunks of the same
  // address, onto the one that holds the byte.
  auto it = std::upper_bound(index.begin(), index.end(), a,
                             [](Addr value, const Line* p) { return value < line_addr(p); });
  line = *(it - 1);
  const Addr start = line_addr(line);
  if (is_gap(line) && gap_span(line) > 0) {
    // The records of a run are made where an address in it (or the end just
    // after it) is looked up; the ring's first byte stands for the run when
    // they cannot be had.
    const uint16_t piece = line->l_size;  // its records start at multiples of it
    const bool past = a - start >= gap_span(line);
    Line* made = gap_build(line, a - start);
    if (made == nullptr) {
      line = header;
      return;
    }
    line = made;
    off = past ? made->l_used : static_cast<uint16_t>((a - start) % piece);
    return;
  }
  off = static_cast<uint16_t>(std::min<Addr>(a - start, line->l_used));
}

}  // namespace zimb
