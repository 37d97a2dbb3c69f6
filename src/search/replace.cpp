// Query replace: read a search string and its replacement, then walk forward
// from the cursor asking at each match whether to replace it, skip it, replace
// all the rest, replace it alone, or stop; the cursor and mark end where they
// were, and the count of replacements is reported in the display radix.
#include <algorithm>
#include <cstdint>
#include <optional>

#include "editor.h"
#include "row_format.h"
#include "search/pattern_entry.h"
#include "search/search.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/position.h"
#include "store/progress.h"
#include "term/echo.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

enum class Answer { REPLACE, SKIP, ALL, ONE, QUIT };

// Reads an answer to the question; any key that is not a plain answer key (a
// cursor or function key included) beeps and asks again.
Answer read_answer(Editor& ed) {
  for (;;) {
    const KeyCode key = ed.hooks.get_key(ed);
    switch (key) {
      case 'R': case 'r': case ' ': case ',':
        return Answer::REPLACE;
      case 'S': case 's': case 'n':
        return Answer::SKIP;
      case 'A': case 'a': case '!':
        return Answer::ALL;
      case 'O': case 'o': case '.':
        return Answer::ONE;
      case 'Q': case 'q': case KEY_CTL_G:
        return Answer::QUIT;
      default:
        tt_beep(ed);
        tt_flush(ed);
        break;
    }
  }
}

// The loop's state: the lengths, where it started, the mark to put back, and
// the count of replacements made.
struct Query {
  uint16_t s = 0;            // search pattern length
  uint16_t r = 0;            // replacement length
  Addr origin = 0;           // cursor address when the replace started
  bool has_mark = false;
  Addr mark = 0;             // the mark's address, moved along with its byte
  Addr count = 0;
};

// Replaces the match at `at` (the cursor stands on it) and moves past the
// replacement. A mark after the match moves with its byte; one inside it
// stays inside the replacement. False when the replacement was refused.
bool replace_here(Editor& ed, Query& q, Addr at) {
  Window* w = ed.store.current_window;
  movepos(w, static_cast<int64_t>(at), POS_CURSOR, Move::TO, Fit::EXACT);
  if (line_replace(ed, q.s, ed.pattern.replace_pattern, ed.pattern.replace_mask) != TRUE) return false;
  if (q.has_mark && q.mark > at) {
    if (q.mark >= at + q.s) {
      q.mark = q.mark + q.r - q.s;
    } else {
      q.mark = at + std::min<Addr>(q.mark - at, q.r);
    }
  }
  ++q.count;
  movepos(w, static_cast<int64_t>(at + q.r), POS_CURSOR, Move::TO, Fit::EXACT);
  return true;
}

// Puts the cursor and the mark back, and reports and counts the replacements.
void finish(Editor& ed, Query& q, bool move_back) {
  Window* w = ed.store.current_window;
  if (move_back) movepos(w, static_cast<int64_t>(q.origin), POS_CURSOR, Move::TO, Fit::GRID);
  if (q.has_mark) {
    Line* line = w->w_curline;
    const uint16_t off = w->w_curoff;
    movepos(w, static_cast<int64_t>(q.mark), POS_CURSOR, Move::TO, Fit::EXACT);
    w->w_markline = w->w_curline;
    w->w_markoff = w->w_curoff;
    w->w_curline = line;
    w->w_curoff = off;
  }
  w->w_flags |= WF_HARD;
  ed.screen.search_match = {};
  ed.hooks.update_screen(ed);
  if (q.count == 0) {
    echo_message(ed, "No replacements done");
  } else if (q.count == 1) {
    echo_message(ed, "1 replacement done");
  } else {
    echo_message(ed, radix_message("%s replacements done", w->w_format->r_longfmt, q.count).c_str());
  }
  // The change counter stops at its top instead of wrapping negative.
  const int32_t total = int32_t{ed.store.mod_count} + static_cast<int32_t>(std::min<Addr>(q.count, INT16_MAX));
  ed.store.mod_count = static_cast<int16_t>(std::min<int32_t>(total, INT16_MAX));
}

// The query loop. TRUE when it ran to its end; FALSE when a replacement was
// refused (the cursor stays on that match, the count so far is reported).
Result query_loop(Editor& ed) {
  Window* w = ed.store.current_window;
  Query q;
  q.s = ed.pattern.search_pattern->l_used;
  q.r = ed.pattern.replace_pattern->l_used;
  q.origin = cursor_addr(w);
  q.has_mark = w->w_markline != nullptr;
  if (q.has_mark) q.mark = line_addr(w->w_markline) + w->w_markoff;
  bool all = false;
  // Replacing all the rest can meet a match at every byte of a huge buffer:
  // Ctl-G stops it there, with the count done so far. Its work is the bytes
  // each search passed, so that the keyboard is asked as often however far
  // apart the matches lie (each search alone may stay below its own poll).
  std::optional<Progress> rest;
  for (Addr from = cursor_addr(w); matchforward(ed) == TRUE; from = cursor_addr(w)) {
    const Addr at = cursor_addr(w);
    Answer answer = Answer::ALL;
    if (all) {
      rest->show("Processing at %s, Hit Ctl-G to quit.", w->w_format->r_longfmt, at);
      if (rest->poll(at - from + 1)) break;
    } else {
      echo_message(ed, radix_message("Found at %s, (R)eplace, (S)kip, (A)ll, (O)ne, (Q)uit.",
                                     w->w_format->r_longfmt, at)
                           .c_str());
      w->w_flags |= WF_MODE;
      ed.screen.search_match = ShownSpan{w->w_buffer, at, q.s};  // coloured while the question stands
      ed.hooks.update_screen(ed);
      answer = read_answer(ed);
    }
    if (answer == Answer::QUIT) {
      (void)ed.hooks.abort_cmd(ed, 0, 0, KEY_NONE);  // beeps; the replace ends below
      break;
    }
    if (answer == Answer::SKIP) {
      // The screen snapped the cursor to its unit: step from the match itself.
      movepos(w, static_cast<int64_t>(at + 1), POS_CURSOR, Move::TO, Fit::EXACT);
      continue;
    }
    if (!replace_here(ed, q, at)) {
      finish(ed, q, false);
      return FALSE;
    }
    if (answer == Answer::ALL && !all) {
      all = true;
      rest.emplace(ed, EVERY_STEP, false);
    }
    if (answer == Answer::ONE) break;
  }
  if (rest) rest->finish();  // the count below is the last word
  finish(ed, q, true);
  return TRUE;
}

}  // namespace

// Reads the search string and, after Return, the replacement; then asks at
// each match. The command's result is that of the entry, except that a
// refused replacement gives FALSE.
Result replace(Editor& ed, int16_t, int64_t, KeyCode) {
  ed.pattern.mode = PatternMode::REPLACE;
  ed.pattern.pattern_label = SEARCH_LABEL;
  Result result = readpattern(ed);
  if (result == TRUE) {
    if (query_loop(ed) != TRUE) result = FALSE;
  } else {
    echo_clear(ed);
  }
  ed.pattern.mode = PatternMode::NONE;
  return result;
}

}  // namespace zimb
