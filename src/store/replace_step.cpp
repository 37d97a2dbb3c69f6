// The replace step: folding each match line_replace makes into it, applying
// it backwards and forwards with the changed ranges kept exact, telling it
// in an undo report, and checking its record.
#include "store/replace_step.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/history_ranges.h"

namespace zimb {

namespace {

void put_gap(std::string& gaps, Addr gap) {
  while (gap >= 0x80) {
    gaps.push_back(static_cast<char>(static_cast<uint8_t>(gap | 0x80)));
    gap >>= 7;
  }
  gaps.push_back(static_cast<char>(static_cast<uint8_t>(gap)));
}

// Whether s is the step line_replace's primitive just made: of this command,
// of that kind, place and length, and not a replace step itself.
bool made_now(const UndoStep* s, uint64_t serial, StepKind kind, Addr at, Addr len) {
  return s != nullptr && s->serial == serial && s->kind == kind && s->at == at && s->len == len && !s->sites;
}

// The ranges of `from` that lie within [0, n), moved up by `by`, added to
// `to` (joining one that ends where the next begins).
void add_ranges(Ranges& to, const UndoStep* from, Addr n, Addr by) {
  if (from == nullptr || !from->before) return;
  for (const auto& [first, end] : *from->before) {
    if (first >= n) break;
    const Addr start = first + by;
    const Addr stop = std::min(end, n) + by;
    if (!to.empty() && to.back().second == start) {
      to.back().second = stop;
    } else {
      to.emplace_back(start, stop);
    }
  }
}

// Puts the wanted bytes in place of the now_len bytes of one match at `at`.
bool write_match(Editor& ed, Buffer* b, Addr at, Addr now_len, const std::vector<uint8_t>& wanted) {
  const Addr then_len = wanted.size();
  const Addr common = std::min(now_len, then_len);
  if (common > 0 && buffer_overwrite(ed, b, at, wanted.data(), nullptr, common) != common) return false;
  if (then_len < now_len) return buffer_delete(ed, b, at + then_len, now_len - then_len, nullptr) == TRUE;
  if (then_len > now_len) return buffer_insert(ed, b, at + now_len, wanted.data() + now_len, then_len - now_len) == TRUE;
  return true;
}

}  // namespace

bool next_gap(const std::string& gaps, size_t& pos, Addr& gap) {
  gap = 0;
  for (unsigned shift = 0; pos < gaps.size() && shift < 64; shift += 7) {
    const auto c = static_cast<uint8_t>(gaps[pos++]);
    gap |= Addr{c & 0x7Fu} << shift;
    if ((c & 0x80) == 0) return true;
  }
  return false;
}

size_t sites_cost(const ReplaceSites& r) { return sizeof(ReplaceSites) + r.gaps.size(); }

int64_t replace_size_change(const ReplaceSites& r) {
  return static_cast<int64_t>(r.count) * (static_cast<int64_t>(r.to) - static_cast<int64_t>(r.from));
}

bool fold_replace(History& h, uint64_t serial, Addr at, Addr from, Addr to) {
  const size_t made = (from != to ? 1u : 0u) + (to > 0 ? 1u : 0u);
  if (made == 0 || h.applied != h.steps.size() || h.steps.size() < made) return false;
  const UndoStep* resize = from != to ? &h.steps[h.steps.size() - made] : nullptr;
  const UndoStep* over = to > 0 ? &h.steps.back() : nullptr;
  if (resize != nullptr && !(to < from ? made_now(resize, serial, STEP_DELETE, at + to, from - to)
                                       : made_now(resize, serial, STEP_INSERT, at + from, to - from)))
    return false;
  if (over != nullptr && !made_now(over, serial, STEP_OVERWRITE, at, to)) return false;
  const uint64_t group = h.steps[h.steps.size() - made].group;

  // The match's bytes as they were, and which of them were changed then:
  // the overwrite replaced the first of them, a delete took the rest.
  const Addr common = std::min(from, to);
  std::vector<uint8_t> old(static_cast<size_t>(from));
  Ranges before;
  if (over != nullptr) {
    over->bytes.copy_out(0, old.data(), static_cast<size_t>(common));
    add_ranges(before, over, common, 0);
  }
  if (to < from) {
    resize->bytes.copy_out(0, old.data() + to, static_cast<size_t>(from - to));
    add_ranges(before, resize, from - to, to);
  }
  for (size_t i = 0; i < made; ++i) {
    h.held -= step_cost(h.steps.back());
    h.steps.pop_back();
  }
  h.applied = h.steps.size();

  UndoStep* last = h.steps.empty() ? nullptr : &h.steps.back();
  const bool at_saved = h.saved == static_cast<int64_t>(h.dropped + h.applied);
  if (last != nullptr && last->kind == STEP_REPLACE && last->serial == serial && last->group == group &&
      last->sites->from == from && last->sites->to == to && at >= last->at + last->len && !at_saved) {
    const size_t cost = step_cost(*last);
    ReplaceSites& r = *last->sites;
    const Addr q = at - last->at;
    put_gap(r.gaps, q - r.last);
    if (!before.empty()) {
      // Offsets count as every match was before the replace.
      const Addr then = q - r.count * to + r.count * from;
      if (!last->before) last->before = std::make_unique<Ranges>();
      for (const auto& [first, end] : before) last->before->emplace_back(then + first, then + end);
    }
    last->bytes.append_own(old.data(), old.size());
    r.last = q;
    ++r.count;
    last->len = q + to;
    h.held = h.held - cost + step_cost(*last);
    return true;
  }
  UndoStep s;
  s.kind = STEP_REPLACE;
  s.group = group;
  s.serial = serial;
  s.at = at;
  s.len = to;
  s.bytes.append_own(old.data(), old.size());
  s.before = kept_ranges(std::move(before));
  s.sites = std::make_unique<ReplaceSites>();
  s.sites->from = from;
  s.sites->to = to;
  s.sites->count = 1;
  h.held += step_cost(s);
  h.steps.push_back(std::move(s));
  h.applied = h.steps.size();
  h.joinable = true;
  return true;
}

bool apply_replace(Editor& ed, Buffer* b, UndoStep& s, bool undo, bool keep, bool give) {
  const ReplaceSites& r = *s.sites;
  const Addr now_len = undo ? r.to : r.from;   // each match's length before this walk
  const Addr then_len = undo ? r.from : r.to;  // and after it
  HeldBytes taken;
  std::vector<uint8_t> current(static_cast<size_t>(now_len));
  std::vector<uint8_t> wanted(static_cast<size_t>(then_len));
  Ranges kept;
  Ranges piece;
  const Ranges none;
  const Ranges& given = give && s.before ? *s.before : none;
  size_t next_given = 0;
  bool ok = true;
  // Forwards through the matches: those before the one at hand have their
  // new length already, those after it their old one.
  each_site(r, [&](size_t i, Addr q) {
    if (!ok) return;
    const Addr bare = q - i * r.to;  // the match's offset were every match empty
    const Addr at = s.at + bare + i * then_len;
    if (keep) {
      const Addr from = bare + i * now_len;
      for (const auto& [first, end] : changed_within(b, at, now_len)) kept.emplace_back(from + first, from + end);
    }
    if (buffer_read(b, at, current.data(), now_len) != now_len) {
      ok = false;
      return;
    }
    taken.append_own(current.data(), current.size());
    s.bytes.copy_out(i * then_len, wanted.data(), wanted.size());
    ok = write_match(ed, b, at, now_len, wanted);
    if (!ok || !give || then_len == 0) return;
    const Addr from = bare + i * then_len;
    piece.clear();
    while (next_given < given.size() && given[next_given].first < from + then_len) {
      const auto [first, end] = given[next_given];
      if (end > from) piece.emplace_back(std::max(first, from) - from, std::min(end, from + then_len) - from);
      if (end > from + then_len) break;
      ++next_given;
    }
    set_changed(b, at, then_len, piece);
  });
  if (!ok) return false;
  s.bytes = std::move(taken);
  if (keep) s.before = kept_ranges(std::move(kept));
  if (give) s.before.reset();
  return true;
}

void report_replace(UndoReport& report, const UndoStep& s) {
  const ReplaceSites& r = *s.sites;
  StepKind kind = STEP_OVERWRITE;
  if (r.to == 0) kind = STEP_DELETE;
  const bool mixed = r.to != r.from && r.to > 0;
  const Addr end = s.at + r.last + std::max(r.from, r.to);
  if (report.steps == 0) {
    report.kind = kind;
    report.at = s.at;
    report.end = end;
  } else {
    if (kind != report.kind) report.mixed = true;
    report.at = std::min(report.at, s.at);
    report.end = std::max(report.end, end);
  }
  if (mixed) report.mixed = true;
  ++report.steps;
  report.sum += r.count * (kind == STEP_DELETE ? r.from : r.to);
  if (kind == STEP_OVERWRITE) report.covered_apart += r.count * r.to;
}

std::string check_replace(const UndoStep& s, bool applied) {
  if (!s.sites) return "history replace step without its matches";
  const ReplaceSites& r = *s.sites;
  if (r.count == 0 || (r.from == 0 && r.to == 0)) return "history replace step replaces nothing";
  size_t pos = 0;
  Addr q = 0;
  for (size_t i = 1; i < r.count; ++i) {
    Addr gap = 0;
    if (!next_gap(r.gaps, pos, gap)) return "history replace step lists too few matches";
    if (gap < r.to) return "history replace step's matches overlap";
    q += gap;
  }
  if (pos != r.gaps.size()) return "history replace step lists too many matches";
  if (q != r.last || s.len != r.last + r.to) return "history replace step's span is wrong";
  if (s.bytes.size() != r.count * (applied ? r.from : r.to)) return "history step holds the wrong bytes";
  return "";
}

}  // namespace zimb
