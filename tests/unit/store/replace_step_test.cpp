// The replace step over the store alone: matches far apart (gaps of one to
// four bytes in its list) and a replacement shorter than the match, made in
// one command, are one step that undo and redo walk back and forth with
// every byte and the changed ranges right.
#include <string>
#include <vector>

#include "store/buffer.h"
#include "store/history.h"
#include "store/invariants.h"
#include "store/line_edit.h"
#include "store/position.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class ReplaceStepTest : public StoreTest {};

TEST_F(ReplaceStepTest, FarApartMatchesAreOneStepBackAndForth) {
  constexpr uint32_t SIZE = 3000000;
  Buffer* b = make_buffer("far", SIZE, 4096);
  Window* w = only_window(b);
  const std::vector<uint8_t> original = contents(b);
  Line* replacement = line_make(8);
  replacement->l_data[0] = 0xEE;
  replacement->l_data[1] = 0xDD;
  replacement->l_used = 2;

  // Each place counts in the buffer as the matches before it left it.
  history_begin_command(ed, false);
  std::vector<uint8_t> model = original;
  for (const uint32_t at : {5u, 205u, 20205u, 2500000u}) {
    movepos(w, at, POS_CURSOR, Move::TO, Fit::EXACT);
    ASSERT_EQ(line_replace(ed, 3, replacement, nullptr), TRUE);
    model.erase(model.begin() + at + 2);
    model[at] = 0xEE;
    model[at + 1] = 0xDD;
  }
  ASSERT_EQ(contents(b), model);
  const History& h = *b->b_history;
  ASSERT_EQ(h.steps.size(), 1u);
  ASSERT_EQ(h.steps[0].kind, STEP_REPLACE);
  EXPECT_EQ(h.steps[0].sites->count, 4u);
  EXPECT_EQ(h.steps[0].sites->gaps.size(), 2u + 3u + 4u);
  EXPECT_EQ(check_invariants(ed), "");

  for (int round = 0; round < 2; ++round) {
    UndoReport report;
    history_begin_command(ed, false);
    ASSERT_EQ(history_undo(ed, b, report), TRUE);
    EXPECT_EQ(contents(b), original);
    EXPECT_TRUE(b->b_changes.empty()) << "back at the point read";
    EXPECT_EQ(report.at, 5u);
    EXPECT_EQ(check_invariants(ed), "");
    history_begin_command(ed, false);
    ASSERT_EQ(history_redo(ed, b, report), TRUE);
    EXPECT_EQ(contents(b), model);
    const std::vector<ChangedRanges::Range> marked{{5, 7}, {205, 207}, {20205, 20207}, {2500000, 2500002}};
    EXPECT_EQ(b->b_changes.ranges(), marked);
    EXPECT_EQ(check_invariants(ed), "");
  }
  line_release(replacement);
}

}  // namespace
}  // namespace zimb::test
