// undo and redo. Each step of the walk is one group of the history (one
// command, or one run of typing); the cursor ends where the last group's
// change begins, scrolled into view, and the echo line names the change in
// the window's radix. A long walk shows its progress and stops at Ctl-G
// between two groups.
#include "edit/undo_cmds.h"

#include <algorithm>
#include <string>

#include "editor.h"
#include "row_format.h"
#include "store/history.h"
#include "store/history_files.h"
#include "store/position.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

const char* const UNDO_OFF_TEXT = "Undo is off (ZIMB_UNDO_MIB=0)";

// The work a group counts for in the progress helper besides its bytes, so
// that a walk of small groups asks the keyboard every 64 of them.
constexpr uint64_t GROUP_WORK = PROGRESS_POLL_WORK / 64;

const char* kind_word(const UndoReport& r) {
  if (r.mixed) return "changed";
  switch (r.kind) {
    case STEP_INSERT:
      return "inserted";
    case STEP_DELETE:
      return "deleted";
    case STEP_OVERWRITE:
    case STEP_REPLACE:  // told as the changes it is made of
      break;
  }
  return "overwritten";
}

// "Undo: 3 bytes overwritten at 1A0" in the window's radix.
void report_change(Editor& ed, const char* verb, const UndoReport& r) {
  const Window* w = ed.store.current_window;
  const std::string tmpl = std::string(verb) + ": %s " + (r.bytes == 1 ? "byte " : "bytes ") + kind_word(r) + " at %s";
  echo_message(ed, radix_message(tmpl.c_str(), w->w_format->r_longfmt, {r.bytes, r.at}).c_str());
}

// The cursor goes to where the change begins, on the unit grid and in view.
void show_change(Editor& ed, const UndoReport& r) {
  Window* w = ed.store.current_window;
  movepos(w, static_cast<int64_t>(r.at), POS_CURSOR, Move::TO, Fit::GRID);
  w->w_unitpos = 0;
  reframe(w);
  w->w_flags |= WF_HARD;
}

using StepFn = Result (*)(Editor&, Buffer*, UndoReport&);
using CheckFn = bool (*)(const Buffer*);

// The way through the history one direction goes: its verb for the message,
// what is said when nothing is left, and the history's calls for it.
struct Direction {
  const char* verb;
  const char* nothing;
  const char* progress;  // the progress message of a long walk
  CheckFn can;
  CheckFn resizes;
  StepFn step;
  StepWay way;
};

const Direction BACK{"Undo", "Nothing to undo", "Undo: %s steps, Hit Ctl-G to quit.", history_can_undo,
                     history_undo_resizes, history_undo, StepWay::UNDO};
const Direction ON{"Redo", "Nothing to redo", "Redo: %s steps, Hit Ctl-G to quit.", history_can_redo,
                   history_redo_resizes, history_redo, StepWay::REDO};

// The name of the file a mapping reads: the buffer's own file when it was
// read through it, else that of the buffer it was read into.
std::string file_of(const Editor& ed, const FileMapping* map) {
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b->b_source == map && !b->b_fname.empty()) return b->b_fname;
  }
  const std::string& own = ed.store.current_buffer->b_fname;
  return own.empty() ? "its file" : own;
}

// True (after the message) when the group would put back bytes of a file
// that another program changed in place: they are no longer the bytes that
// were there, so the result would be neither the old state nor the file.
bool refuse_changed_file(Editor& ed, const Buffer* b, const Direction& d) {
  const FileMapping* changed = history_changed_file(b, d.way);
  if (changed == nullptr) return false;
  echo_message(ed, (std::string(d.verb) + ": bytes from " + file_of(ed, changed) +
                    " changed on disk; reverting to them would be wrong").c_str());
  return true;
}

// Walks up to n groups. Ctl-G between two groups ends the walk where it is:
// the cursor and the message are those of the last group walked, and the
// result is FALSE.
Result walk(Editor& ed, int64_t n, const Direction& d) {
  if (undo_off(ed)) {
    echo_message(ed, UNDO_OFF_TEXT);
    return FALSE;
  }
  Buffer* b = ed.store.current_buffer;
  const int64_t count = std::max<int64_t>(1, n);
  // Typing ahead of a short walk is not taken for an interruption.
  Progress progress(ed, false);
  const char* number_format = ed.store.current_window->w_format->r_longfmt;
  UndoReport last;
  int64_t done = 0;
  bool stopped = false;
  while (done < count && d.can(b)) {
    if ((b->b_flags & BF_SIZELOCK) != 0 && d.resizes(b)) {
      progress.finish();
      echo_message(ed, "ERROR: Buffer size can not be changed");
      if (done > 0) show_change(ed, last);
      return FALSE;
    }
    if (refuse_changed_file(ed, b, d)) {
      progress.finish();
      if (done > 0) show_change(ed, last);
      return FALSE;
    }
    UndoReport r;
    if (d.step(ed, b, r) != TRUE) return FALSE;  // the history said why
    last = r;
    ++done;
    if (done == count) break;
    progress.show(d.progress, number_format, static_cast<Addr>(done));
    if (progress.poll(GROUP_WORK + r.sum)) {
      stopped = true;
      break;
    }
  }
  if (done == 0) {
    echo_message(ed, d.nothing);
    return FALSE;
  }
  progress.finish();
  show_change(ed, last);
  report_change(ed, d.verb, last);
  return stopped ? FALSE : TRUE;
}

}  // namespace

void undo_startup(Editor& ed) {
  if (undo_off(ed)) echo_message(ed, UNDO_OFF_TEXT);
}

Result undo(Editor& ed, int16_t, int64_t n, KeyCode) { return walk(ed, n, BACK); }

Result redo(Editor& ed, int16_t, int64_t n, KeyCode) { return walk(ed, n, ON); }

}  // namespace zimb
