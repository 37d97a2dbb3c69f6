// The two matchers: the first place at or after (or at or before) the cursor
// where the buffer's bytes equal the search pattern outside its don't-care
// bits. They scan chunk by chunk for one byte of the pattern, the anchor
// (memchr, when it is fully specified), and check the whole pattern only
// there, so a search runs at memory speed; the anchor is chosen so that runs
// of filler bytes seldom hold it, and where they do, each candidate costs a
// few comparisons. The result is the one a byte-by-byte walk from the cursor
// gives.
#include "search/matcher.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "editor.h"
#include "row_format.h"
#include "store/byte_cursor.h"
#include "store/file_chunks.h"
#include "store/line.h"
#include "store/position.h"
#include "store/progress.h"

namespace zimb {

namespace {

constexpr const char* MSG_SEARCHING = "Searching at %s, Hit Ctl-G to quit.";

// The pattern as compiled for the scan: the bits that count and their values,
// and the byte the scan looks for first.
struct Compiled {
  uint16_t len = 0;
  uint8_t care[PATTERN_SIZE];
  uint8_t want[PATTERN_SIZE];
  uint16_t anchor = 0;     // index of the byte the scan looks for
  bool exact = false;      // that byte has no don't-care bits: memchr finds it

  explicit Compiled(const PatternState& ps) : len(ps.search_pattern->l_used) {
    for (uint16_t i = 0; i < len; ++i) {
      care[i] = static_cast<uint8_t>(~ps.search_mask->l_data[i]);
      want[i] = static_cast<uint8_t>(ps.search_pattern->l_data[i] & care[i]);
    }
    // The first byte of the best rank is the anchor (byte 0 when no byte
    // ranks above another).
    int best_rank = -1;
    for (uint16_t i = 0; i < len; ++i) {
      const int rank = anchor_rank(i);
      if (rank <= best_rank) continue;
      best_rank = rank;
      anchor = i;
    }
    exact = len > 0 && care[anchor] == 0xFF;
  }

  bool byte_matches(uint16_t i, uint8_t b) const { return (b & care[i]) == want[i]; }
  // Whether the pattern matches the len bytes at d.
  bool matches(const uint8_t* d) const {
    for (uint16_t i = 0; i < len; ++i)
      if (!byte_matches(i, d[i])) return false;
    return true;
  }

 private:
  // How few candidates byte i would make as the anchor. Padding and holes are
  // long runs of a filler byte (00, FFh, a space), where a byte a filler
  // satisfies is a candidate at every place: a byte no filler satisfies ranks
  // first, fully specified (memchr finds it) above one with four or more bits
  // that count; then a fully specified filler; then by the bits that count.
  int anchor_rank(uint16_t i) const {
    const int bits = std::popcount(care[i]);
    const bool filler = byte_matches(i, 0x00) || byte_matches(i, 0xFF) || byte_matches(i, 0x20);
    int tier = 0;
    if (!filler && bits == 8) {
      tier = 3;
    } else if (!filler && bits >= 4) {
      tier = 2;
    } else if (bits == 8) {
      tier = 1;
    }
    return tier * 9 + bits;
  }
};

// Whether the whole pattern matches from p on. `scanned` holds the bytes of
// the chunk being scanned (read through the file for a file-backed chunk).
// A pattern that runs on into the next chunks takes their bytes the same way.
bool matches_at(const Compiled& pat, ByteCursor p, const Line* chunk, const uint8_t* scanned) {
  const uint8_t* d = nullptr;
  uint8_t across[PATTERN_SIZE];
  if (p.run() >= pat.len) {
    d = (p.line == chunk ? scanned : p.line->l_data) + p.off;
  } else {
    for (uint32_t got = 0; got < pat.len; p.skip_run()) {
      if (!p.settle()) return false;  // the buffer ends first
      const uint32_t n = std::min<uint32_t>(p.run(), pat.len - got);
      if (p.line == chunk) {
        std::memcpy(across + got, scanned + p.off, n);
      } else {
        chunk_bytes(p.line, p.off, n, across + got);
      }
      got += n;
    }
    d = across;
  }
  return pat.matches(d);
}

// Offset of the first (or last) anchor byte within data[from, to), or -1.
long find_anchor(const Compiled& pat, const uint8_t* data, uint32_t from, uint32_t to, bool backward) {
  if (from >= to) return -1;
  const uint8_t target = pat.want[pat.anchor];
  if (pat.exact) {
    const void* hit = backward ? memrchr(data + from, target, to - from) : std::memchr(data + from, target, to - from);
    return hit == nullptr ? -1 : static_cast<const uint8_t*>(hit) - data;
  }
  if (backward) {
    for (uint32_t i = to; i-- > from;)
      if (pat.byte_matches(pat.anchor, data[i])) return static_cast<long>(i);
  } else {
    for (uint32_t i = from; i < to; ++i)
      if (pat.byte_matches(pat.anchor, data[i])) return static_cast<long>(i);
  }
  return -1;
}

// The first (or last) anchor hit in data[from, to) that the chunk's own
// bytes, data[0, used), cannot settle, or that matches: a candidate lying
// whole inside them that fails is passed over here, without the cursor walks
// and progress of the scan, and a run of candidates (a filler anchor in
// padding) is walked byte by byte without asking find_anchor for each, so
// that bytes which are all candidates are still scanned quickly.
long next_candidate(const Compiled& pat, const uint8_t* data, uint32_t from, uint32_t to, uint32_t used,
                    bool backward) {
  const auto inside = [&](uint32_t at) { return at >= pat.anchor && at - pat.anchor + pat.len <= used; };
  const auto candidate = [&](uint32_t at) { return inside(at) && pat.byte_matches(pat.anchor, data[at]); };
  for (;;) {
    const long hit = find_anchor(pat, data, from, to, backward);
    if (hit < 0 || !inside(static_cast<uint32_t>(hit))) return hit;
    auto at = static_cast<uint32_t>(hit);
    for (;;) {
      if (pat.matches(data + at - pat.anchor)) return at;
      if (backward ? at == from || !candidate(at - 1) : at + 1 == to || !candidate(at + 1)) break;
      at = backward ? at - 1 : at + 1;
    }
    if (backward) {
      to = at;
    } else {
      from = at + 1;
    }
  }
}

// One stretch of the scan, the addresses [from, to), taken in the direction
// given: progress for the last point it passed and a poll for Ctl-G. True
// when the user stopped the search; the address the scan reached (the
// stretch's far end) is then kept for the message.
bool span_progress(Editor& ed, Progress& progress, Addr from, Addr to, SearchDirection direction) {
  Addr point = 0;
  if (progress.cadence().last_in(from, to, point))
    progress.show(MSG_SEARCHING, ed.store.current_window->w_format->r_longfmt, point);
  if (!progress.poll(to - from)) return false;
  ed.pattern.stopped_at = direction == SearchDirection::BACKWARD ? from : to;
  return true;
}

bool chunk_progress(Editor& ed, Progress& progress, const Line* chunk, uint32_t from, uint32_t to,
                    SearchDirection direction) {
  return span_progress(ed, progress, line_addr(chunk) + from, line_addr(chunk) + to, direction);
}

constexpr int64_t NO_HIT = -1;
// What a backward scan of a gap reads at once (the scanner's window holds it).
constexpr Addr SCAN_STRETCH = Addr{1} << 20;
constexpr int64_t STOPPED = -2;

// Scans a gap for the anchor byte through its file, a window at a time,
// without making its records: the offset in the gap of the first hit, NO_HIT,
// or STOPPED when the user stopped the search.
int64_t scan_gap(Editor& ed, const Compiled& pat, Progress& progress, ChunkScanner& scanner, const Line* gap) {
  const Addr base = line_addr(gap);
  for (Addr from = 0; from < gap_span(gap);) {
    size_t got = 0;
    const uint8_t* bytes = scanner.gap_bytes(gap, from, got);
    const long hit = find_anchor(pat, bytes, 0, static_cast<uint32_t>(got), false);
    const Addr stop = hit < 0 ? from + got : from + static_cast<Addr>(hit);
    if (span_progress(ed, progress, base + from, base + stop, SearchDirection::FORWARD)) return STOPPED;
    if (hit >= 0) return static_cast<int64_t>(stop);
    from += got;
  }
  return NO_HIT;
}

// The same towards the gap's start: the offset of its last hit.
int64_t scan_gap_back(Editor& ed, const Compiled& pat, Progress& progress, ChunkScanner& scanner, const Line* gap) {
  const Addr base = line_addr(gap);
  for (Addr to = gap_span(gap); to > 0;) {
    const Addr from = to - std::min<Addr>(to, SCAN_STRETCH);
    size_t got = 0;
    const uint8_t* bytes = scanner.gap_bytes(gap, from, got);
    const long hit = find_anchor(pat, bytes, 0, static_cast<uint32_t>(to - from), true);
    const Addr stop = hit < 0 ? from : from + static_cast<Addr>(hit);
    if (span_progress(ed, progress, base + stop, base + to, SearchDirection::BACKWARD)) return STOPPED;
    if (hit >= 0) return static_cast<int64_t>(stop);
    to = from;
  }
  return NO_HIT;
}

// The nearest chunk or gap before `line` that holds bytes (empty chunks
// passed over), or the header.
Line* holding_before(Line* line) {
  Line* p = line->l_prev;
  while (!is_header(p) && !is_gap(p) && p->l_used == 0) p = p->l_prev;
  return p;
}

// The gap that ends where `line` starts, or null.
Line* gap_before(Line* line) {
  Line* p = holding_before(line);
  return !is_header(p) && is_gap(p) ? p : nullptr;
}

// No byte lies before `line`.
bool first_bytes(Line* line) { return is_header(holding_before(line)); }

// Leaves the cursor on a match and brings it into view.
Result found_at(Window* w, ByteCursor p) {
  w->w_curline = p.line;
  w->w_curoff = p.off;
  reframe(w);
  return TRUE;
}

}  // namespace

// Scans forward for the anchor byte from the place it would have in a match
// that starts at the cursor; each hit names one candidate start, in rising
// order, so the first candidate that matches whole is the first match.
Result matchforward(Editor& ed) {
  Window* w = ed.store.current_window;
  const Compiled pat(ed.pattern);
  if (pat.len == 0) return FALSE;
  const Addr end = buffer_end(w->w_buffer);
  Progress progress(ed, BYTE_CADENCE, false);
  ChunkScanner scanner;
  ByteCursor p{w->w_curline, w->w_curoff};
  if (p.advance(pat.anchor) < pat.anchor) return FALSE;
  for (;;) {
    // A gap is read through its file; only a hit makes its records, there.
    if (Line* gap = p.settle_before_gap()) {
      const int64_t hit = scan_gap(ed, pat, progress, scanner, gap);
      if (hit == STOPPED) return ABORT;
      if (hit == NO_HIT) {
        if (is_header(gap->l_next)) return FALSE;
        p = ByteCursor{gap->l_next, 0};
        continue;
      }
      const uint16_t piece = gap->l_size;  // its records start at multiples of it
      Line* held = gap_build(gap, static_cast<Addr>(hit));
      if (held == nullptr) return FALSE;
      p = ByteCursor{held, static_cast<uint16_t>(static_cast<Addr>(hit) % piece)};
    }
    if (!p.settle()) return FALSE;
    Line* chunk = p.line;
    uint32_t from = p.off;
    const uint32_t to = chunk->l_used;
    const uint8_t* bytes = scanner.bytes(chunk, false);
    while (from < to) {
      const long hit = next_candidate(pat, bytes, from, to, to, false);
      const uint32_t stop = hit < 0 ? to : static_cast<uint32_t>(hit);
      // The candidate's own byte is work done too, so that bytes which are
      // all candidates still bring the poll round.
      if (chunk_progress(ed, progress, chunk, from, hit < 0 ? to : stop + 1, SearchDirection::FORWARD)) return ABORT;
      if (hit < 0) break;
      // Candidates only grow: once one runs past the end, all later ones do.
      if (line_addr(chunk) + stop - pat.anchor + pat.len > end) return FALSE;
      ByteCursor candidate{chunk, static_cast<uint16_t>(stop)};
      if (candidate.retreat(pat.anchor) == pat.anchor && matches_at(pat, candidate, chunk, bytes))
        return found_at(w, candidate);
      from = stop + 1;
    }
    p.skip_run();
  }
}

// The same scan towards the start: the last candidate start is the cursor (or
// the last address from which the pattern still fits before the end).
Result matchbackward(Editor& ed) {
  Window* w = ed.store.current_window;
  const Compiled pat(ed.pattern);
  if (pat.len == 0) return FALSE;
  const Addr end = buffer_end(w->w_buffer);
  const Addr cur = cursor_addr(w);
  if (end < pat.len) return FALSE;
  const Addr last_start = cur < end - pat.len ? cur : end - pat.len;
  const Addr scan_from = last_start + pat.anchor;  // the last candidate's anchor byte
  ByteCursor p{w->w_curline, w->w_curoff};
  if (scan_from >= cur) {
    if (p.advance(scan_from - cur) < scan_from - cur || !p.settle()) return FALSE;
  } else {
    if (p.retreat(cur - scan_from) < cur - scan_from) return FALSE;
  }
  Progress progress(ed, BYTE_CADENCE, false);
  ChunkScanner scanner;
  for (;;) {
    Line* chunk = p.line;
    uint32_t to = uint32_t{p.off} + 1;  // scan [0, to) of this chunk, downwards
    const uint8_t* bytes = scanner.bytes(chunk, true);
    while (to > 0) {
      const long hit = next_candidate(pat, bytes, 0, to, chunk->l_used, true);
      const uint32_t stop = hit < 0 ? 0 : static_cast<uint32_t>(hit);
      if (chunk_progress(ed, progress, chunk, stop, to, SearchDirection::BACKWARD)) return ABORT;
      if (hit < 0) break;
      ByteCursor candidate{chunk, static_cast<uint16_t>(stop)};
      if (candidate.retreat(pat.anchor) < pat.anchor) return FALSE;  // candidates now start before the buffer
      if (matches_at(pat, candidate, chunk, bytes)) return found_at(w, candidate);
      to = stop;
    }
    // On to the last byte of the nearest chunk before that holds bytes; a
    // gap on the way is read through its file, and only a hit makes its
    // records, there.
    p.off = 0;
    while (Line* gap = is_header(p.line) ? nullptr : gap_before(p.line)) {
      const int64_t hit = scan_gap_back(ed, pat, progress, scanner, gap);
      if (hit == STOPPED) return ABORT;
      if (hit == NO_HIT) {
        if (first_bytes(gap)) return FALSE;
        p = ByteCursor{gap, 0};
        continue;
      }
      const uint16_t piece = gap->l_size;  // its records start at multiples of it
      Line* held = gap_build(gap, static_cast<Addr>(hit));
      if (held == nullptr) return FALSE;
      // Past the hit, so that the retreat below lands on it.
      p = ByteCursor{held, static_cast<uint16_t>(static_cast<Addr>(hit) % piece + 1)};
      break;
    }
    if (p.retreat(1) == 0) return FALSE;
  }
}

}  // namespace zimb
