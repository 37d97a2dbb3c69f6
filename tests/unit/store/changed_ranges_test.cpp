/*
 * Drives a set of changed byte ranges through inserts, deletes and overwrites and checks which
 * addresses it reports. Ranges are half-open, so {10, 13} covers bytes 10 to 12. Inserts and
 * deletes also move the ranges behind them, so an operation's address refers to the buffer as
 * earlier operations left it. A table covers the single rules, and a long random run compares the
 * set with a flag per byte.
 */
#include "store/changed_ranges.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zimb {
namespace {

using Ranges = std::vector<ChangedRanges::Range>;

struct Op {
  char kind;  // 'i' insert, 'e' erase, 'm' mark
  Addr at;
  Addr n;
};

void apply(ChangedRanges& set, const Op& op) {
  if (op.kind == 'i') set.insert(op.at, op.n);
  if (op.kind == 'e') set.erase(op.at, op.n);
  if (op.kind == 'm') set.mark(op.at, op.n);
}

// The operations run in order on a fresh set; want lists the ranges in rising order, with touching
// ones already joined.
struct Case {
  const char* what;
  std::vector<Op> ops;
  Ranges want;
};

// Take the delete that spans ranges: [0,3), [5,6) and [8,11) lose bytes 2 to 8. Bytes 0 and 1
// stay, 9 and 10 slide down to 2 and 3, and the two remainders touch and become [0,4).
TEST(ChangedRanges, FollowsInsertsDeletesAndOverwrites) {
  const std::vector<Case> cases = {
      {"an insert is changed", {{'i', 10, 3}}, {{10, 13}}},
      {"an overwrite is changed", {{'m', 4, 2}}, {{4, 6}}},
      {"an insert before a range moves it up", {{'m', 10, 2}, {'i', 3, 5}}, {{3, 8}, {15, 17}}},
      {"an insert after a range leaves it", {{'m', 10, 2}, {'i', 20, 1}}, {{10, 12}, {20, 21}}},
      {"an insert inside a range grows it", {{'m', 10, 4}, {'i', 12, 3}}, {{10, 17}}},
      {"an insert at a range's end joins it", {{'m', 10, 4}, {'i', 14, 1}}, {{10, 15}}},
      {"an insert at a range's start joins it", {{'m', 10, 4}, {'i', 10, 2}}, {{10, 16}}},
      {"typing runs into one range", {{'i', 5, 1}, {'i', 6, 1}, {'i', 7, 1}}, {{5, 8}}},
      {"overlapping overwrites merge", {{'m', 2, 4}, {'m', 5, 4}}, {{2, 9}}},
      {"touching overwrites merge", {{'m', 2, 3}, {'m', 5, 1}}, {{2, 6}}},
      {"an overwrite bridging two ranges makes one", {{'m', 0, 2}, {'m', 6, 2}, {'m', 1, 6}}, {{0, 8}}},
      {"a delete before a range moves it down", {{'m', 10, 2}, {'e', 2, 3}}, {{7, 9}}},
      {"a delete after a range leaves it", {{'m', 10, 2}, {'e', 12, 30}}, {{10, 12}}},
      {"a delete of a whole range removes it", {{'m', 10, 2}, {'e', 9, 4}}, {}},
      {"a delete inside a range shrinks it", {{'m', 10, 6}, {'e', 12, 2}}, {{10, 14}}},
      {"a delete across a range's start cuts it", {{'m', 10, 6}, {'e', 8, 4}}, {{8, 12}}},
      {"a delete across a range's end cuts it", {{'m', 10, 6}, {'e', 14, 4}}, {{10, 14}}},
      {"a delete between two ranges joins them", {{'m', 0, 2}, {'m', 5, 2}, {'e', 2, 3}}, {{0, 4}}},
      {"a delete spanning ranges keeps their outer parts", {{'m', 0, 3}, {'m', 5, 1}, {'m', 8, 3}, {'e', 2, 7}}, {{0, 4}}},
      {"a delete past every range does nothing", {{'m', 3, 1}, {'e', 50, 5}}, {{3, 4}}},
      {"an overwrite far past the end stands alone", {{'m', 1, 1}, {'m', 1000000, 2}}, {{1, 2}, {1000000, 1000002}}},
      {"empty changes do nothing", {{'i', 4, 0}, {'m', 4, 0}, {'e', 0, 0}}, {}},
      {"an insert and its delete leave nothing", {{'i', 7, 4}, {'e', 7, 4}}, {}},
  };
  for (const Case& c : cases) {
    ChangedRanges set;
    for (const Op& op : c.ops) apply(set, op);
    EXPECT_EQ(set.ranges(), c.want) << c.what;
    EXPECT_EQ(set.empty(), c.want.empty()) << c.what;
  }
}

TEST(ChangedRanges, WithinCutsToTheAskedSpan) {
  ChangedRanges set;
  set.mark(0, 4);
  set.mark(10, 10);
  set.mark(30, 2);
  // The span is half-open too, and results keep their buffer addresses. Between 20 and 30 nothing
  // is found: one range ends at 20 and the next begins at 30.
  EXPECT_EQ(set.within(2, 12), (Ranges{{2, 4}, {10, 12}}));
  EXPECT_EQ(set.within(12, 16), (Ranges{{12, 16}}));
  EXPECT_EQ(set.within(20, 30), Ranges{});
  EXPECT_EQ(set.within(31, 100), (Ranges{{31, 32}}));
}

// Clearing an empty set doesn't count, and clearing two ranges counts once.
TEST(ChangedRanges, ClearEmptiesAndCountsOnlyRealClears) {
  ChangedRanges set;
  set.clear();
  EXPECT_EQ(set.clears(), 0u);
  set.insert(0, 5);
  set.mark(9, 1);
  set.clear();
  EXPECT_TRUE(set.empty());
  EXPECT_EQ(set.ranges(), Ranges{});
  EXPECT_EQ(set.clears(), 1u);
  set.insert(2, 2);  // usable again after a clear
  EXPECT_EQ(set.ranges(), (Ranges{{2, 4}}));
}

// Random changes against a plain vector of flags that moves its flags the
// way the bytes move.
TEST(ChangedRanges, AgreesWithAModelOverRandomChanges) {
  std::mt19937 rng(1234);
  ChangedRanges set;
  std::vector<bool> model;
  // The bound is included: pick(2) gives 0, 1 or 2, and pick(12) can give 0, an empty change.
  auto pick = [&](size_t below) { return std::uniform_int_distribution<size_t>(0, below)(rng); };
  for (int step = 0; step < 20000; ++step) {
    const size_t at = pick(model.size() + 5);
    const size_t n = pick(12);
    switch (pick(2)) {
      case 0:
        set.insert(at, n);
        // An insert past the end first needs unchanged flags up to at, since a vector can't insert
        // beyond its end.
        if (at > model.size()) model.resize(at, false);
        model.insert(model.begin() + static_cast<long>(at), n, true);
        break;
      case 1:
        set.erase(at, n);
        // Deletes are cut at the model's end; wholly past it they change nothing.
        if (at < model.size())
          model.erase(model.begin() + static_cast<long>(at),
                      model.begin() + static_cast<long>(std::min(model.size(), at + n)));
        break;
      default:
        set.mark(at, n);
        if (at + n > model.size()) model.resize(at + n, false);
        std::fill(model.begin() + static_cast<long>(at), model.begin() + static_cast<long>(at + n), true);
        break;
    }
    if (step % 5000 == 4999) {
      set.clear();
      // The flags go but the length stays, as clearing the set removes no bytes.
      model.assign(model.size(), false);
    }
    Ranges want;
    for (size_t i = 0; i < model.size(); ++i) {
      if (!model[i]) continue;
      // A flag right behind the last range extends it: flags 0 1 1 0 give {1, 2}, then {1, 3}.
      if (!want.empty() && want.back().second == i) {
        ++want.back().second;
      } else {
        want.emplace_back(i, i + 1);
      }
    }
    ASSERT_EQ(set.ranges(), want) << "after step " << step;
  }
}

}  // namespace
}  // namespace zimb
