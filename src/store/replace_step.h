// The undo step of a replace command: every match it replaced in one record,
// their places as a list of gaps and their bytes as one block, so that a
// replace of a million matches is one step that holds its bytes and a few
// more, and its undo costs the bytes it puts back, not a walk of records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "defs.h"
#include "store/history.h"

namespace zimb {

// Reads the gap at pos of a site list and moves pos past it; false when the
// list ends there or is cut inside a gap.
bool next_gap(const std::string& gaps, size_t& pos, Addr& gap);

// Calls fn(i, q) for each match i in order, q its offset from the step's at
// with every match replaced.
template <typename Fn>
void each_site(const ReplaceSites& r, Fn fn) {
  Addr q = 0;
  size_t pos = 0;
  for (size_t i = 0; i < r.count; ++i) {
    Addr gap = 0;
    if (i > 0 && !next_gap(r.gaps, pos, gap)) return;
    q += gap;
    fn(i, q);
  }
}

// Memory the site list takes besides the step's record.
size_t sites_cost(const ReplaceSites& r);
// What the step adds to the buffer's size when applied.
int64_t replace_size_change(const ReplaceSites& r);

// Turns the steps line_replace just recorded for one match (a resize when
// the lengths differ, then an overwrite) into one more match of the
// command's replace step, or a new one. False, with the steps left as they
// are, when the last steps are not those (the history let them go).
bool fold_replace(History& h, uint64_t serial, Addr at, Addr from, Addr to);

// Applies a replace step backwards (undo: each match gets its old bytes
// back) or forwards, with recording paused, exchanging the step's bytes with
// the buffer's. With `keep` (the step moves away from the saved point) it
// keeps what it takes of the changed ranges; with `give` (it moves towards
// it) it gives that back. False when the store failed part way.
bool apply_replace(Editor& ed, Buffer* b, UndoStep& s, bool undo, bool keep, bool give);

// Adds a replace step to an undo report as its old steps would have been
// told: an equal-length replace as overwrites, an empty replacement as
// deletes, any other as a mixed change over its span.
void report_replace(UndoReport& report, const UndoStep& s);

// What is wrong with a replace step's record, or "".
std::string check_replace(const UndoStep& s, bool applied);

}  // namespace zimb
