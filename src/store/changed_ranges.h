// The set of a buffer's byte ranges changed since it was last read or saved,
// kept as offsets from the buffer's first byte. It follows the bytes as they
// move: an insert pushes every later range up, a delete pulls them down. A
// balanced tree of alternating unchanged and changed runs, each node knowing
// the length its subtree spans, so that every change and every look-up costs
// the logarithm of the number of runs, never a walk over all of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "defs.h"

namespace zimb {

class ChangedRanges {
 public:
  using Range = std::pair<Addr, Addr>;  // [first, end)

  // n bytes went in at offset at: everything from at on moves up by n, and
  // the new bytes are changed.
  void insert(Addr at, Addr n);
  // n bytes at offset at went: ranges within them go, later ones move down.
  void erase(Addr at, Addr n);
  // n bytes at offset at were overwritten: they are changed.
  void mark(Addr at, Addr n);
  // The n bytes at offset at are changed exactly where `changed` says (its
  // ranges are offsets from at, in order, within n) and unchanged elsewhere:
  // how an undo puts back what a step's bytes were before it.
  void set(Addr at, Addr n, const std::vector<Range>& changed);
  // Nothing is changed any more (the buffer was read or saved).
  void clear();

  bool empty() const { return root_ == NIL; }
  // The changed ranges that meet [from, to), cut to it, in address order.
  std::vector<Range> within(Addr from, Addr to) const;
  // Every changed range, in address order (for tests and checks).
  std::vector<Range> ranges() const { return within(0, ~Addr{0}); }
  // Counts the times the set was emptied of something: a screen that showed
  // its ranges knows it must draw them away.
  uint64_t clears() const { return clears_; }
  // Counts the changes made to the set (insert, erase, mark, set, clear), so
  // that a test can tell what one edit or one undo costs it.
  uint64_t operations() const { return operations_; }

 private:
  static constexpr uint32_t NIL = UINT32_MAX;
  struct Node {
    uint32_t left = NIL;
    uint32_t right = NIL;
    uint32_t priority = 0;  // a heap on these keeps the tree balanced
    bool changed = false;
    Addr len = 0;           // bytes in this run
    Addr span = 0;          // bytes in this subtree's runs
  };

  void reserve_change(size_t runs = 0);
  uint32_t make(bool changed, Addr len);
  void release(uint32_t t);
  void release_tree(uint32_t t);
  Addr span(uint32_t t) const { return t == NIL ? 0 : nodes_[t].span; }
  void update(uint32_t t);
  void split(uint32_t t, Addr at, uint32_t& a, uint32_t& b);
  uint32_t merge(uint32_t a, uint32_t b);
  uint32_t join(uint32_t a, uint32_t b);
  uint32_t pop_first(uint32_t t, Addr& len);
  uint32_t pop_last(uint32_t t);
  void grow_last(uint32_t t, Addr n);
  const Node* first(uint32_t t) const;
  const Node* last(uint32_t t) const;
  uint32_t pad_to(uint32_t t, Addr at);
  void cut(Addr at, Addr n, uint32_t& a, uint32_t& b);
  void join_changed(uint32_t a, Addr at, Addr n, uint32_t b);
  void trim();
  void collect(uint32_t t, Addr base, Addr from, Addr to, std::vector<Range>& out) const;

  std::vector<Node> nodes_;
  std::vector<uint32_t> free_;
  uint32_t root_ = NIL;
  uint64_t seed_ = 0x9E3779B97F4A7C15ull;  // the priorities' generator
  uint64_t clears_ = 0;
  uint64_t operations_ = 0;
};

}  // namespace zimb
