// The undo history of each buffer the user edits: recording the core's changes into
// groups, joining typed changes, keeping within the memory limit, the saved
// point, and applying a group backwards (undo) or forwards again (redo) with
// the changed ranges following each step.
#include "store/history.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/history_ranges.h"
#include "store/line.h"
#include "store/replace_step.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr int64_t OUT_OF_REACH = -1;

History& history_of(Buffer* b) {
  if (b->b_history == nullptr) b->b_history = new History;
  return *b->b_history;
}

int64_t position(const History& h) { return static_cast<int64_t>(h.dropped + h.applied); }

Addr step_end(const UndoStep& s) { return s.at + s.len; }

// What a step added to the buffer's size.
int64_t size_change(StepKind kind, Addr len) {
  if (kind == STEP_INSERT) return static_cast<int64_t>(len);
  return kind == STEP_DELETE ? -static_cast<int64_t>(len) : 0;
}

int64_t size_change(const UndoStep& s) { return s.sites ? replace_size_change(*s.sites) : size_change(s.kind, s.len); }

Addr buffer_size(const Buffer* b) { return buffer_end(b) - line_addr(b->b_header); }

// Lets go of what the steps between the saved point and here kept of the
// changed ranges (the saved point moves or goes out of reach).
void drop_records(History& h) {
  if (h.saved == OUT_OF_REACH) return;
  const int64_t from = std::max<int64_t>(h.saved - static_cast<int64_t>(h.dropped), 0);
  const auto first = std::min(static_cast<size_t>(from), h.applied);
  const auto last = std::min(std::max(static_cast<size_t>(from), h.applied), h.steps.size());
  for (size_t i = first; i < last; ++i) {
    UndoStep& s = h.steps[i];
    const size_t cost = step_cost(s);
    s.before.reset();
    h.held = h.held - cost + step_cost(s);
  }
}

// The saved point is no longer a point of the history.
void lose_saved_point(History& h) {
  drop_records(h);
  h.saved = OUT_OF_REACH;
}

// The undone steps go when a new change is made: the history is linear.
void cut_redo(History& h) {
  if (h.applied == h.steps.size()) return;
  if (h.saved > position(h)) h.saved = OUT_OF_REACH;  // what was kept goes with the steps
  while (h.steps.size() > h.applied) {
    h.held -= step_cost(h.steps.back());
    h.steps.pop_back();
  }
}

// Drops the oldest groups (never the undone ones) until the steps hold no
// more own bytes than the limit; says so once per history.
void keep_within_limit(Editor& ed, History& h) {
  const size_t limit = ed.store.undo_limit;
  bool dropped = false;
  while (h.held > limit && h.applied > 0) {
    const uint64_t group = h.steps.front().group;
    while (h.applied > 0 && h.steps.front().group == group) {
      const UndoStep& first = h.steps.front();
      h.start_size = static_cast<Addr>(static_cast<int64_t>(h.start_size) + size_change(first));
      // The rest of a command whose start went is not kept either: its
      // undo would put back a part of it.
      if (first.serial == ed.store.command_serial) h.lost_serial = first.serial;
      h.held -= step_cost(first);
      h.steps.pop_front();
      --h.applied;
      ++h.dropped;
    }
    dropped = true;
  }
  if (h.saved != OUT_OF_REACH && h.saved < static_cast<int64_t>(h.dropped)) lose_saved_point(h);
  if (dropped && !h.told_dropped) {
    h.told_dropped = true;
    echo_message(ed, "Oldest undo steps dropped");
  }
}

// A change joins the last step's group when both come from the same command,
// or when both are typing, the last typed by the command just before this one
// and this change beginning within or right after it.
bool joins(const Editor& ed, const History& h, Addr at) {
  if (h.steps.empty() || h.applied != h.steps.size()) return false;
  const UndoStep& last = h.steps.back();
  if (last.serial == ed.store.command_serial) return true;
  if (!ed.store.command_types || !h.joinable || !last.typed) return false;
  return last.serial + 1 == ed.store.command_serial && at >= last.at && at <= step_end(last);
}

// Merges a change into the last step of its group when it is of the same
// kind and extends it: an insert inside or at the end of the inserted run, a
// delete at the same place (its bytes followed the ones deleted before), an
// overwrite within or right after the bytes overwritten (whose replaced
// bytes, all its own, are kept as first seen). A yank of many runs or a run
// of typing is then one step. What the change covered of the changed ranges
// (before, offsets from at) joins the step's the same way.
bool merge(UndoStep& last, StepKind kind, Addr at, Addr len, HeldBytes& bytes, const Ranges& before) {
  if (last.kind != kind || at < last.at || at > step_end(last)) return false;
  auto keep = [&last](Addr from, Addr to) {
    if (!last.before) last.before = std::make_unique<Ranges>();
    last.before->emplace_back(from, to);
  };
  if (kind == STEP_INSERT) {
    last.len += len;
    return true;
  }
  if (kind == STEP_DELETE) {
    if (at != last.at) return false;
    last.bytes.append(bytes);
    for (const auto& [from, to] : before) keep(last.len + from, last.len + to);
    last.len += len;
    return true;
  }
  if (last.bytes.size() != last.bytes.own_size() || bytes.size() != bytes.own_size()) return false;
  const Addr end = step_end(last);
  if (at + len > end) {
    std::vector<uint8_t> tail(static_cast<size_t>(at + len - end));
    bytes.copy_out(end - at, tail.data(), tail.size());
    last.bytes.append_own(tail.data(), tail.size());
    // Only the bytes past the old end were not covered before.
    for (const auto& [from, to] : before) {
      const Addr start = std::max(at - last.at + from, last.len);
      if (at - last.at + to > start) keep(start, at - last.at + to);
    }
    last.len = at + len - last.at;
  }
  return true;
}

// A step that could not be applied whole (memory ran out) leaves a history
// that no longer matches the bytes: it goes.
void lose_history(Editor& ed, Buffer* b) {
  History& h = history_of(b);
  h.steps.clear();
  h.applied = 0;
  h.held = 0;
  h.saved = OUT_OF_REACH;
  echo_message(ed, "ERROR: Undo history lost");
}

// Applies one step backwards (undo) or forwards (redo). The step's bytes are
// exchanged with the buffer's.
bool apply_step(Editor& ed, Buffer* b, UndoStep& s, bool undo) {
  const bool remove = (s.kind == STEP_INSERT) == undo;
  if (s.kind == STEP_OVERWRITE) {
    std::vector<uint8_t> wanted(static_cast<size_t>(s.len));
    s.bytes.copy_out(0, wanted.data(), wanted.size());
    HeldBytes now;
    if (buffer_overwrite(ed, b, s.at, wanted.data(), nullptr, s.len, &now) != s.len) return false;
    s.bytes = std::move(now);
    return true;
  }
  if (remove) {
    HeldBytes taken;
    if (buffer_delete(ed, b, s.at, s.len, nullptr, &taken) != TRUE || taken.size() != s.len) return false;
    s.bytes = std::move(taken);
    return true;
  }
  if (buffer_insert_held(ed, b, s.at, s.bytes) != TRUE) return false;
  s.bytes.clear();
  return true;
}

void add_to_report(UndoReport& report, const UndoStep& s) {
  if (s.kind == STEP_REPLACE) {
    report_replace(report, s);
    return;
  }
  if (report.steps == 0) {
    report.kind = s.kind;
    report.at = s.at;
    report.end = step_end(s);
  } else {
    if (s.kind != report.kind) report.mixed = true;
    report.at = std::min(report.at, s.at);
    report.end = std::max(report.end, step_end(s));
  }
  ++report.steps;
  report.sum += s.len;
  if (s.kind == STEP_OVERWRITE) report.overwritten.emplace_back(s.at, step_end(s));
}

// Inserts and deletes are told by the bytes they moved, overwrites (which may
// come back to the same bytes) by the bytes they covered, mixed kinds by the
// span they changed.
void finish_report(UndoReport& report) {
  if (report.mixed) {
    report.bytes = report.end - report.at;
    return;
  }
  if (report.kind != STEP_OVERWRITE) {
    report.bytes = report.sum;
    return;
  }
  auto& ranges = report.overwritten;
  std::sort(ranges.begin(), ranges.end());
  Addr covered = 0;
  Addr reached = 0;
  for (const auto& [from, to] : ranges) {
    const Addr start = std::max(from, reached);
    if (to > start) covered += to - start;
    reached = std::max(reached, to);
  }
  report.bytes = covered + report.covered_apart;
}

// Sets b's changed flag from its place in the history.
void show_changed(Editor& ed, Buffer* b) {
  if (history_at_saved(b)) {
    b->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
  } else {
    b->b_flags |= BF_CHANGED;
  }
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    if (w->w_buffer == b) w->w_flags |= WF_MODE | WF_HARD;
  }
}

// What a step does to the changed ranges made forwards or (undone)
// backwards: an insert's bytes are new, an undone insert takes them away, a
// delete takes its bytes away, an undone delete puts back bytes the saved
// file does not hold there, an overwrite marks its bytes.
enum class RangesOp { INSERT, ERASE, MARK };

RangesOp ranges_op(StepKind kind, bool forwards) {
  if (kind == STEP_OVERWRITE) return RangesOp::MARK;
  return (kind == STEP_INSERT) == forwards ? RangesOp::INSERT : RangesOp::ERASE;
}

void step_changes(ChangedRanges& changes, StepKind kind, Addr at, Addr len, bool forwards) {
  switch (ranges_op(kind, forwards)) {
    case RangesOp::MARK:
      changes.mark(at, len);
      break;
    case RangesOp::INSERT:
      changes.insert(at, len);
      break;
    case RangesOp::ERASE:
      changes.erase(at, len);
      break;
  }
}

// A step about to move away from the saved point keeps what its erase or
// mark takes from the changed ranges.
void keep_before(Buffer* b, History& h, UndoStep& s) {
  const size_t cost = step_cost(s);
  s.before = kept_ranges(changed_within(b, s.at, s.len));
  h.held = h.held - cost + step_cost(s);
}

// A step just walked back towards the saved point gives its bytes back the
// changes they had before it.
void give_back(Buffer* b, History& h, UndoStep& s) {
  const size_t cost = step_cost(s);
  set_changed(b, s.at, s.len, s.before ? *s.before : Ranges{});
  s.before.reset();
  h.held = h.held - cost + step_cost(s);
}

// Runs the steps of one group in the given order, with recording paused; the
// core moves the changed ranges by each step, and with the saved point in
// reach they are kept exact: a step moving away from it keeps what it takes
// from them, one moving towards it gives that back.
Result apply_group(Editor& ed, Buffer* b, size_t first, size_t last, bool undo, UndoReport& report) {
  History& h = history_of(b);
  const bool paused = ed.store.history_paused;
  ed.store.history_paused = true;
  bool ok = true;
  for (size_t i = 0; i <= last - first && ok; ++i) {
    const size_t index = undo ? last - i : first + i;
    UndoStep& s = h.steps[index];
    // Where the buffer is before this step, and whether the step leaves the saved point behind.
    const auto here = static_cast<int64_t>(h.dropped + index + (undo ? 1 : 0));
    const bool exact = h.saved != OUT_OF_REACH;
    const bool away = undo ? here <= h.saved : here >= h.saved;
    if (s.kind == STEP_REPLACE) {
      // It keeps and gives back the changed ranges match by match.
      const size_t cost = step_cost(s);
      ok = apply_replace(ed, b, s, undo, exact && away, exact && !away);
      h.held = h.held - cost + step_cost(s);
    } else {
      const RangesOp op = ranges_op(s.kind, !undo);
      if (exact && away && op != RangesOp::INSERT) keep_before(b, h, s);
      const size_t cost = step_cost(s);
      ok = apply_step(ed, b, s, undo);
      h.held = h.held - cost + step_cost(s);
      if (ok && exact && !away && op != RangesOp::ERASE) give_back(b, h, s);
    }
    add_to_report(report, s);
  }
  ed.store.history_paused = paused;
  finish_report(report);
  if (!ok) {
    lose_history(ed, b);
    return FALSE;
  }
  h.applied = undo ? first : last + 1;
  h.joinable = false;
  show_changed(ed, b);
  return TRUE;
}

bool group_resizes(const History& h, size_t first, size_t last) {
  for (size_t i = first; i <= last; ++i) {
    if (size_change(h.steps[i]) != 0 || h.steps[i].kind == STEP_INSERT || h.steps[i].kind == STEP_DELETE) return true;
  }
  return false;
}

// The range [first, last] of the group that ends at index last (going back)
// or starts at index first (going on).
size_t group_start(const History& h, size_t last) {
  size_t first = last;
  while (first > 0 && h.steps[first - 1].group == h.steps[last].group) --first;
  return first;
}

size_t group_end(const History& h, size_t first) {
  size_t last = first;
  while (last + 1 < h.steps.size() && h.steps[last + 1].group == h.steps[first].group) ++last;
  return last;
}

}  // namespace

size_t step_cost(const UndoStep& s) {
  const size_t kept = s.before ? sizeof(Ranges) + s.before->size() * sizeof(Ranges::value_type) : 0;
  return sizeof(UndoStep) + s.bytes.footprint() + kept + (s.sites ? sites_cost(*s.sites) : 0);
}

// Every buffer the user edits keeps a history (a buffer that took a region
// by name included); the save buffer and the listings do not.
bool keeps_history(const Editor& ed, const Buffer* b) {
  return b != ed.store.save_buffer && b != ed.store.list_buffer && b != ed.store.structure_buffer;
}

bool undo_off(const Editor& ed) { return ed.store.undo_limit == 0; }

bool history_wanted(const Editor& ed, const Buffer* b) {
  return keeps_history(ed, b) && !ed.store.history_paused && !undo_off(ed);
}

void history_note(Editor& ed, Buffer* b, StepKind kind, Addr at, Addr len, HeldBytes&& bytes) {
  History& h = history_of(b);
  if (h.lost_serial == ed.store.command_serial) return;  // this command's start went for memory
  cut_redo(h);
  if (kind != STEP_INSERT && bytes.size() != len) {
    // The change could not be kept (too big for the limit): nothing before it
    // can be undone any more.
    h.held = 0;
    h.dropped += h.steps.size();
    h.steps.clear();
    h.applied = 0;
    h.saved = OUT_OF_REACH;
    h.joinable = false;
    if (!h.told_dropped) {
      h.told_dropped = true;
      echo_message(ed, "Oldest undo steps dropped");
    }
    return;
  }
  if (h.steps.empty()) {
    h.start_size = static_cast<Addr>(static_cast<int64_t>(buffer_size(b)) - size_change(kind, len));
  }
  // A delete or an overwrite takes from the changed ranges, which follow it
  // right after this: the step keeps what they were, for its undo.
  Ranges before;
  if (kind != STEP_INSERT && h.saved != OUT_OF_REACH) before = changed_within(b, at, len);
  const uint64_t serial = ed.store.command_serial;
  uint64_t group = serial;
  if (joins(ed, h, at)) {
    UndoStep& last = h.steps.back();
    last.serial = serial;
    const size_t cost = step_cost(last);
    // Nothing merges across a save, which must stay between two steps.
    if (h.joinable && merge(last, kind, at, len, bytes, before)) {
      h.held = h.held - cost + step_cost(last);
      keep_within_limit(ed, h);
      return;
    }
    group = last.group;  // a step of its own in the same group
  }
  UndoStep s;
  s.kind = kind;
  s.typed = ed.store.command_types;
  s.group = group;
  s.serial = serial;
  s.at = at;
  s.len = len;
  s.bytes = std::move(bytes);
  s.before = kept_ranges(std::move(before));
  h.held += step_cost(s);
  h.steps.push_back(std::move(s));
  h.applied = h.steps.size();
  h.joinable = true;
  keep_within_limit(ed, h);
}

void history_fold_replace(Editor& ed, Buffer* b, Addr at, Addr from, Addr to) {
  if (!history_wanted(ed, b) || b->b_history == nullptr) return;
  History& h = *b->b_history;
  if (fold_replace(h, ed.store.command_serial, at, from, to)) keep_within_limit(ed, h);
}

void changes_note(const Editor& ed, Buffer* b, StepKind kind, Addr at, Addr len) {
  ++b->b_edits;
  if (!keeps_history(ed, b)) return;
  try {
    step_changes(b->b_changes, kind, ranges_offset(b, at), len, true);
  } catch (const std::bad_alloc&) {
    b->b_changes.clear();  // no colours rather than wrong ones
  }
}

void history_begin_command(Editor& ed, bool typing) {
  ++ed.store.command_serial;
  ed.store.command_types = typing;
}

void history_reset(Buffer* b) {
  ++b->b_edits;
  b->b_changes.clear();
  if (b->b_history == nullptr) return;
  *b->b_history = History{};
}

void history_drop(Buffer* b) {
  delete b->b_history;
  b->b_history = nullptr;
}

void history_mark_saved(Buffer* b) {
  b->b_changes.clear();
  if (b->b_history == nullptr) return;
  History& h = *b->b_history;
  drop_records(h);
  h.saved = position(h);
  h.joinable = false;
}

void history_lose_saved(const Editor& ed, Buffer* b) {
  if (keeps_history(ed, b)) lose_saved_point(history_of(b));
}

void history_rebase(Buffer* b, Addr old_base, Addr new_base) {
  if (b->b_history == nullptr) return;
  for (UndoStep& s : b->b_history->steps) s.at = s.at - old_base + new_base;
}

bool history_at_saved(const Buffer* b) {
  if (b->b_history == nullptr) return (b->b_flags & BF_CHANGED) == 0;
  const History& h = *b->b_history;
  return h.saved == position(h);
}

bool history_can_undo(const Buffer* b) { return b->b_history != nullptr && b->b_history->applied > 0; }

bool history_can_redo(const Buffer* b) {
  return b->b_history != nullptr && b->b_history->applied < b->b_history->steps.size();
}

bool history_undo_resizes(const Buffer* b) {
  if (!history_can_undo(b)) return false;
  const History& h = *b->b_history;
  const size_t last = h.applied - 1;
  return group_resizes(h, group_start(h, last), last);
}

bool history_redo_resizes(const Buffer* b) {
  if (!history_can_redo(b)) return false;
  const History& h = *b->b_history;
  return group_resizes(h, h.applied, group_end(h, h.applied));
}

Result history_undo(Editor& ed, Buffer* b, UndoReport& report) {
  if (!history_can_undo(b)) return FALSE;
  const History& h = *b->b_history;
  const size_t last = h.applied - 1;
  return apply_group(ed, b, group_start(h, last), last, true, report);
}

Result history_redo(Editor& ed, Buffer* b, UndoReport& report) {
  if (!history_can_redo(b)) return FALSE;
  const History& h = *b->b_history;
  return apply_group(ed, b, h.applied, group_end(h, h.applied), false, report);
}

std::string history_check(const Editor& ed, const Buffer* b) {
  const History* h = b->b_history;
  if (h == nullptr) return "";
  if (!keeps_history(ed, b)) return "a history on a buffer that keeps none";
  if (h->applied > h->steps.size()) return "history applies more steps than it has";
  if (h->saved != OUT_OF_REACH &&
      (h->saved < static_cast<int64_t>(h->dropped) || h->saved > static_cast<int64_t>(h->dropped + h->steps.size())))
    return "history's saved point outside it";
  size_t held = 0;
  int64_t size = static_cast<int64_t>(h->start_size);
  for (size_t i = 0; i < h->steps.size(); ++i) {
    const UndoStep& s = h->steps[i];
    const bool applied = i < h->applied;
    held += step_cost(s);
    if (applied) size += size_change(s);
    if (s.kind == STEP_REPLACE) {
      const std::string wrong = check_replace(s, applied);
      if (!wrong.empty()) return wrong;
    } else {
      // The bytes the buffer does not hold: none for an applied insert or an
      // undone delete, all of them otherwise.
      const bool holds = s.kind == STEP_OVERWRITE || (s.kind == STEP_INSERT) != applied;
      if (s.bytes.size() != (holds ? s.len : 0) || s.sites) return "history step holds the wrong bytes";
    }
    if (i > 0 && s.group != h->steps[i - 1].group && s.group < h->steps[i - 1].group)
      return "history groups out of order";
  }
  if (held != h->held) return "history miscounts what it holds";
  if (!h->steps.empty() && static_cast<Addr>(size) != buffer_size(b)) return "history does not add up to the size";
  return "";
}

void history_detach(Editor& ed, uint64_t device, uint64_t inode) {
  for (Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) {
    if (b->b_history == nullptr) continue;
    History& h = *b->b_history;
    for (UndoStep& s : h.steps) {
      const size_t cost = step_cost(s);
      s.bytes.detach(device, inode);
      h.held = h.held - cost + step_cost(s);
    }
  }
}

}  // namespace zimb
