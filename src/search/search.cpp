// The search commands: read a pattern and find it forwards or backwards from
// the cursor, or find the last pattern again in the last direction.
#include "search/search.h"

#include "editor.h"
#include "row_format.h"
#include "search/pattern_entry.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"

namespace zimb {

namespace {

Window* cur(Editor& ed) { return ed.store.current_window; }

// Reports a match: the direction is kept for search-again, the message gives
// the match's exact address (the screen shows the unit holding it) and the
// screen colours the match until the next command.
Result report_found(Editor& ed, SearchDirection direction) {
  Window* w = cur(ed);
  PatternState& ps = ed.pattern;
  if (direction != SearchDirection::NONE) ps.last_search = direction;
  ps.last_match_buffer = w->w_buffer;
  ps.last_match = cursor_addr(w);
  ed.screen.search_match = ShownSpan{w->w_buffer, ps.last_match, ps.search_pattern->l_used};
  w->w_flags |= WF_MODE;
  w->w_unitpos = 0;
  echo_message(ed, radix_message("Pattern found at %s", w->w_format->r_longfmt, ps.last_match).c_str());
  ed.pattern.mode = PatternMode::NONE;
  return TRUE;
}

// Reports a search that found nothing, or that Ctl-G stopped (ABORT): then
// the message says where the scan got to, since "Not found" would say
// something false about the rest of the buffer. FALSE either way.
Result report_not_found(Editor& ed, Result found) {
  if (found == ABORT) {
    const char* number_format = cur(ed)->w_format->r_longfmt;
    echo_message(ed, radix_message("Search stopped at %s", number_format, ed.pattern.stopped_at).c_str());
  } else {
    echo_message(ed, "Not found");
  }
  ed.pattern.mode = PatternMode::NONE;
  return FALSE;
}

// Reads a pattern under the given label and runs the matcher of its direction.
Result search(Editor& ed, const char* label, SearchDirection direction) {
  ed.pattern.mode = PatternMode::SEARCH;
  ed.pattern.pattern_label = label;
  const Result entry = readpattern(ed);
  if (entry != TRUE) {
    ed.pattern.mode = PatternMode::NONE;
    echo_clear(ed);
    return entry;
  }
  const Result found = direction == SearchDirection::FORWARD ? matchforward(ed) : matchbackward(ed);
  if (found != TRUE) return report_not_found(ed, found);
  return report_found(ed, direction);
}

}  // namespace

Result search_forw(Editor& ed, int16_t, int64_t, KeyCode) {
  return search(ed, SEARCH_LABEL, SearchDirection::FORWARD);
}

Result search_back(Editor& ed, int16_t, int64_t, KeyCode) {
  return search(ed, BACK_SEARCH_LABEL, SearchDirection::BACKWARD);
}

// Searches again from one byte past (or before) the cursor. When the cursor
// still shows the last match, snapped to the start of its unit by the screen,
// the step is taken from the match itself, so the same match is never found
// twice; backwards from the first byte nothing is left to find.
Result search_again(Editor& ed, int16_t, int64_t, KeyCode) {
  ed.pattern.mode = PatternMode::SEARCH;
  PatternState& ps = ed.pattern;
  if (ps.last_search == SearchDirection::NONE) {
    echo_message(ed, "ERROR: No last search");
    ed.pattern.mode = PatternMode::NONE;
    return FALSE;
  }
  Window* w = cur(ed);
  Line* const line = w->w_curline;
  const uint16_t off = w->w_curoff;
  Addr c = cursor_addr(w);
  if (ps.last_match_buffer == w->w_buffer && c <= ps.last_match && ps.last_match - c < w->w_format->r_unit)
    c = ps.last_match;
  Result found = FALSE;
  if (ps.last_search == SearchDirection::FORWARD) {
    movepos(w, static_cast<int64_t>(c + 1), POS_CURSOR, Move::TO, Fit::EXACT);
    found = matchforward(ed);
  } else if (c > line_addr(w->w_buffer->b_header)) {
    movepos(w, static_cast<int64_t>(c - 1), POS_CURSOR, Move::TO, Fit::EXACT);
    found = matchbackward(ed);
  }
  if (found != TRUE) {
    w->w_curline = line;
    w->w_curoff = off;
    return report_not_found(ed, found);
  }
  return report_found(ed, SearchDirection::NONE);
}

}  // namespace zimb
