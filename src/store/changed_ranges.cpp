// The changed ranges as a tree of runs (a treap on random priorities whose
// order is the order of the runs in the buffer). Neighbouring runs are never
// of the same kind, and the last run is always a changed one, so an empty set
// is an empty tree. Nodes live in one vector and are found by index; each
// change first makes room for the few nodes it may need, so that running out
// of memory leaves the set as it was.
#include "store/changed_ranges.h"

#include <algorithm>

namespace zimb {

namespace {
// Nodes one change may make: the tails of two cut runs, a gap, the new run.
constexpr size_t NODES_PER_CHANGE = 4;
}  // namespace

uint32_t ChangedRanges::make(bool changed, Addr len) {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 7;
  seed_ ^= seed_ << 17;
  Node n;
  n.priority = static_cast<uint32_t>(seed_ >> 32);
  n.changed = changed;
  n.len = n.span = len;
  if (!free_.empty()) {
    const uint32_t t = free_.back();
    free_.pop_back();
    nodes_[t] = n;
    return t;
  }
  nodes_.push_back(n);  // within the room made beforehand: never reallocates
  return static_cast<uint32_t>(nodes_.size() - 1);
}

void ChangedRanges::release(uint32_t t) { free_.push_back(t); }  // free_ has room for every node

void ChangedRanges::release_tree(uint32_t t) {
  if (t == NIL) return;
  release_tree(nodes_[t].left);
  release_tree(nodes_[t].right);
  release(t);
}

void ChangedRanges::update(uint32_t t) {
  Node& n = nodes_[t];
  n.span = span(n.left) + n.len + span(n.right);
}

// Splits t into the runs of its first `at` bytes (a) and the rest (b); a run
// that straddles the cut is cut in two.
void ChangedRanges::split(uint32_t t, Addr at, uint32_t& a, uint32_t& b) {
  if (t == NIL) {
    a = b = NIL;
    return;
  }
  const Addr left = span(nodes_[t].left);
  const Addr len = nodes_[t].len;
  if (at <= left) {
    uint32_t la = NIL, lb = NIL;
    split(nodes_[t].left, at, la, lb);
    nodes_[t].left = lb;
    update(t);
    a = la;
    b = t;
  } else if (at >= left + len) {
    uint32_t ra = NIL, rb = NIL;
    split(nodes_[t].right, at - left - len, ra, rb);
    nodes_[t].right = ra;
    update(t);
    a = t;
    b = rb;
  } else {
    // The tail of the run takes the run's priority, so both halves keep the heap.
    const uint32_t tail = make(nodes_[t].changed, left + len - at);
    nodes_[tail].priority = nodes_[t].priority;
    nodes_[tail].right = nodes_[t].right;
    update(tail);
    nodes_[t].right = NIL;
    nodes_[t].len = at - left;
    update(t);
    a = t;
    b = tail;
  }
}

// All runs of a, then all of b.
uint32_t ChangedRanges::merge(uint32_t a, uint32_t b) {
  if (a == NIL) return b;
  if (b == NIL) return a;
  if (nodes_[a].priority >= nodes_[b].priority) {
    const uint32_t right = merge(nodes_[a].right, b);
    nodes_[a].right = right;
    update(a);
    return a;
  }
  const uint32_t left = merge(a, nodes_[b].left);
  nodes_[b].left = left;
  update(b);
  return b;
}

// merge, with the two runs that meet made one when they are of a kind.
uint32_t ChangedRanges::join(uint32_t a, uint32_t b) {
  if (a == NIL) return b;
  if (b == NIL) return a;
  if (last(a)->changed == first(b)->changed) {
    Addr len = 0;
    b = pop_first(b, len);
    grow_last(a, len);
  }
  return merge(a, b);
}

uint32_t ChangedRanges::pop_first(uint32_t t, Addr& len) {
  if (nodes_[t].left == NIL) {
    len = nodes_[t].len;
    const uint32_t right = nodes_[t].right;
    release(t);
    return right;
  }
  const uint32_t left = pop_first(nodes_[t].left, len);
  nodes_[t].left = left;
  update(t);
  return t;
}

uint32_t ChangedRanges::pop_last(uint32_t t) {
  if (nodes_[t].right == NIL) {
    const uint32_t left = nodes_[t].left;
    release(t);
    return left;
  }
  const uint32_t right = pop_last(nodes_[t].right);
  nodes_[t].right = right;
  update(t);
  return t;
}

void ChangedRanges::grow_last(uint32_t t, Addr n) {
  if (nodes_[t].right == NIL) {
    nodes_[t].len += n;
  } else {
    grow_last(nodes_[t].right, n);
  }
  nodes_[t].span += n;
}

const ChangedRanges::Node* ChangedRanges::first(uint32_t t) const {
  while (nodes_[t].left != NIL) t = nodes_[t].left;
  return &nodes_[t];
}

const ChangedRanges::Node* ChangedRanges::last(uint32_t t) const {
  while (nodes_[t].right != NIL) t = nodes_[t].right;
  return &nodes_[t];
}

// t followed by an unchanged run up to offset at, when it ends before it.
uint32_t ChangedRanges::pad_to(uint32_t t, Addr at) {
  if (span(t) >= at) return t;
  return join(t, make(false, at - span(t)));
}

// Unchanged bytes at the end need no run.
void ChangedRanges::trim() {
  while (root_ != NIL && !last(root_)->changed) root_ = pop_last(root_);
}

// Makes room for the nodes of one change that also places `runs` runs.
void ChangedRanges::reserve_change(size_t runs) {
  const size_t wanted = NODES_PER_CHANGE + runs;
  if (nodes_.capacity() - nodes_.size() + free_.size() < wanted)
    nodes_.reserve(std::max<size_t>({16, nodes_.capacity() * 2, nodes_.size() + wanted}));
  free_.reserve(nodes_.capacity());
}

// Splits the tree into the runs before at (a) and those from at + n on (b);
// the bytes between are let go.
void ChangedRanges::cut(Addr at, Addr n, uint32_t& a, uint32_t& b) {
  uint32_t rest = NIL, gone = NIL;
  split(root_, at, a, rest);
  split(rest, n, gone, b);
  release_tree(gone);
}

// The tree becomes a, then n changed bytes at address at, then b.
void ChangedRanges::join_changed(uint32_t a, Addr at, Addr n, uint32_t b) {
  a = pad_to(a, at);
  root_ = join(join(a, make(true, n)), b);
  trim();
}

void ChangedRanges::insert(Addr at, Addr n) {
  if (n == 0) return;
  ++operations_;
  reserve_change();
  uint32_t a = NIL, b = NIL;
  split(root_, at, a, b);
  join_changed(a, at, n, b);
}

void ChangedRanges::erase(Addr at, Addr n) {
  if (n == 0 || at >= span(root_)) return;
  ++operations_;
  reserve_change();
  uint32_t a = NIL, b = NIL;
  cut(at, n, a, b);
  root_ = join(a, b);
  trim();
}

void ChangedRanges::mark(Addr at, Addr n) {
  if (n == 0) return;
  ++operations_;
  reserve_change();
  uint32_t a = NIL, b = NIL;
  cut(at, n, a, b);
  join_changed(a, at, n, b);
}

// The bytes are cut out and given again as alternating runs; runs that meet
// their neighbours' kind are joined with them, as in every change.
void ChangedRanges::set(Addr at, Addr n, const std::vector<Range>& changed) {
  if (n == 0 || (changed.empty() && at >= span(root_))) return;
  ++operations_;
  reserve_change(2 * changed.size() + 1);
  uint32_t a = NIL, b = NIL;
  cut(at, n, a, b);
  uint32_t t = pad_to(a, at);
  Addr done = 0;
  for (const auto& [from, to] : changed) {
    if (from > done) t = join(t, make(false, from - done));
    if (to > from) t = join(t, make(true, to - from));
    done = std::max(done, to);
  }
  if (n > done) t = join(t, make(false, n - done));
  root_ = join(t, b);
  trim();
}

void ChangedRanges::clear() {
  ++operations_;
  if (root_ != NIL) ++clears_;
  root_ = NIL;
  std::vector<Node>().swap(nodes_);  // a large set's memory goes back too
  std::vector<uint32_t>().swap(free_);
}

void ChangedRanges::collect(uint32_t t, Addr base, Addr from, Addr to, std::vector<Range>& out) const {
  if (t == NIL || base >= to || base + nodes_[t].span <= from) return;
  const Node& n = nodes_[t];
  collect(n.left, base, from, to, out);
  const Addr start = base + span(n.left);
  const Addr end = start + n.len;
  if (n.changed && start < to && end > from) out.emplace_back(std::max(start, from), std::min(end, to));
  collect(n.right, end, from, to, out);
}

std::vector<ChangedRanges::Range> ChangedRanges::within(Addr from, Addr to) const {
  std::vector<Range> out;
  collect(root_, 0, from, to, out);
  return out;
}

}  // namespace zimb
