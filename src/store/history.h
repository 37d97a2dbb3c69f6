// A buffer's undo history: the changes the store core made to it, one group
// per command (a run of typing at consecutive places is one group), kept until
// the buffer is read again or killed. A step holds the bytes the buffer does
// not hold now (the bytes a delete removed, the bytes an overwrite replaced,
// the bytes of an insert once undone), so an applied insert costs nothing.
// A marker for the point last read or saved decides the changed flag, and
// the changed ranges follow each step from there exactly, at the cost of the
// step alone: a step that moves away from the saved point first keeps what
// it takes from the ranges, and gives it back when it is walked back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "defs.h"
#include "store/held_bytes.h"

namespace zimb {

struct Editor;
struct Buffer;

// STEP_REPLACE is every match one replace command replaced, in one step.
enum StepKind : uint8_t { STEP_INSERT, STEP_DELETE, STEP_OVERWRITE, STEP_REPLACE };

// Where the matches of a replace step lie, and their lengths before and
// after it; their bytes are the step's, `from` (applied) or `to` (undone)
// bytes for each match in turn.
struct ReplaceSites {
  Addr from = 0;     // each match's length before the replace (the pattern's)
  Addr to = 0;       // and after it (the replacement's)
  size_t count = 0;  // the matches replaced
  Addr last = 0;     // the last match's offset from the step's at, with every match replaced
  // From each match to the next (count - 1 of them), with every match
  // replaced: 7 bits a byte, low bits first, the top bit set on all but the
  // last byte of each. Matches never overlap, so each is at least `to`.
  std::string gaps;
};

struct UndoStep {
  StepKind kind = STEP_INSERT;
  bool typed = false;       // made by typing: the next typed change beside it may join it
  uint64_t group = 0;       // the command that began the group it belongs to
  uint64_t serial = 0;      // the last command that added to it
  Addr at = 0;              // where the change begins
  Addr len = 0;             // bytes inserted, deleted or overwritten; a replace's span once applied
  HeldBytes bytes;          // the bytes the buffer does not hold now
  // Which of the bytes the step covers were changed (offsets from at, in
  // order) before it was last made or walked away from the saved point; it
  // puts them back when walked towards it. Null for none, and once back there.
  // A replace step's offsets count with every match as long as it was then.
  std::unique_ptr<std::vector<std::pair<Addr, Addr>>> before;
  std::unique_ptr<ReplaceSites> sites;  // a replace step's matches; null for other kinds
};

// Memory a step takes in the history: its record, the bytes of its own and
// its other records; what the undo limit counts.
size_t step_cost(const UndoStep& s);

struct History {
  std::deque<UndoStep> steps;
  size_t applied = 0;       // steps [0, applied) are in the buffer; the rest were undone
  uint64_t dropped = 0;     // steps dropped from the front for memory
  int64_t saved = 0;        // dropped + applied when last read or saved; -1: out of reach
  size_t held = 0;          // memory the steps take (step_cost added up)
  bool joinable = false;    // the last step may take more typing
  bool told_dropped = false;  // "Oldest undo steps dropped" was said
  Addr start_size = 0;      // the buffer's size before the first step kept
  uint64_t lost_serial = UINT64_MAX;  // a command whose first steps were dropped for memory keeps no more
};

// What an undo or redo did, for its message and the cursor.
struct UndoReport {
  StepKind kind = STEP_INSERT;  // the kind of every step, unless mixed
  bool mixed = false;
  size_t steps = 0;
  Addr bytes = 0;               // bytes inserted, deleted or overwritten in all
  Addr at = 0;                  // the lowest address the group changed
  Addr end = 0;                 // the highest address after a change of the group
  Addr sum = 0;                 // the lengths of the steps added up
  std::vector<std::pair<Addr, Addr>> overwritten;  // the ranges the overwrites covered
  Addr covered_apart = 0;       // bytes overwritten by replaces, which overlap nothing else
};

// Whether b keeps a history and changed ranges: any buffer but the save
// buffer and the list buffer.
bool keeps_history(const Editor& ed, const Buffer* b);
// The core calls this before recording: true when b keeps a history (any
// buffer but the save buffer and the list buffer), undo is on and
// no undo or redo is being applied.
bool history_wanted(const Editor& ed, const Buffer* b);
// Whether undo is off (a limit of 0, ZIMB_UNDO_MIB=0): nothing is recorded.
bool undo_off(const Editor& ed);
// Records a change the core has just made to b, before its changed ranges
// follow it (changes_note), so that the step keeps what it covered.
void history_note(Editor& ed, Buffer* b, StepKind kind, Addr at, Addr len, HeldBytes&& bytes);
// line_replace has just replaced the match of `from` bytes at `at` by `to`
// bytes in b, recorded as a resize (when the lengths differ) and then an
// overwrite: those steps become one more match of the command's replace
// step, so that a replace of any number of matches is one step.
void history_fold_replace(Editor& ed, Buffer* b, Addr at, Addr from, Addr to);
// The core made a change to b: its changed ranges follow it (undo and redo
// included; these then give back what the step kept).
void changes_note(const Editor& ed, Buffer* b, StepKind kind, Addr at, Addr len);
// The command loop starts each command: changes it makes form one group;
// `typing` says it is a typing command, whose change may join the last one.
void history_begin_command(Editor& ed, bool typing);

// Starts a new, empty history that is at its saved point (a file was read
// into b, or b was emptied); no byte counts as changed.
void history_reset(Buffer* b);
// Frees b's history (b is being freed).
void history_drop(Buffer* b);
// b was saved: this point of its history is the saved one, no byte counts as
// changed, and typing after it starts a new group.
void history_mark_saved(Buffer* b);
// No point of b's history is what its file holds any more (it was given
// another file name): undo never clears its changed flag.
void history_lose_saved(const Editor& ed, Buffer* b);
// The buffer's first byte now has address new_base instead of old_base
// (buffer-set-file-name with a start address): every step moves with it, so
// that undo and redo still act on the bytes they changed.
void history_rebase(Buffer* b, Addr old_base, Addr new_base);
// Whether b is at the point last read or saved (true without a history).
bool history_at_saved(const Buffer* b);
// Whether there is a group to undo or to redo.
bool history_can_undo(const Buffer* b);
bool history_can_redo(const Buffer* b);
// Whether the next group to undo (redo) changes the buffer's size.
bool history_undo_resizes(const Buffer* b);
bool history_redo_resizes(const Buffer* b);
// Reverts the last applied group of b, or applies again the first undone
// one. FALSE when there is none, or when the store failed part way (the
// history is then dropped, as it no longer matches the bytes).
Result history_undo(Editor& ed, Buffer* b, UndoReport& report);
Result history_redo(Editor& ed, Buffer* b, UndoReport& report);
// What is wrong with b's history, or "" (for the store's consistency check):
// the counts and the saved point in range, the bytes each step holds, and
// the steps applied adding up to the buffer's size.
std::string history_check(const Editor& ed, const Buffer* b);
// Copies the bytes of every step that reads the file (device, inode), so
// that the file may be written in place.
void history_detach(Editor& ed, uint64_t device, uint64_t inode);

}  // namespace zimb
