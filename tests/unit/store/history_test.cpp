// The undo history on its own: a command's changes are one group, typing at
// consecutive places one step, a new change cuts the redo, a change too big
// for the limit lets everything before it go, a step's file bytes are copied
// when the file is to change, and the save buffer keeps no history.
#include "store/history.h"

#include <vector>

#include "store/buffer_edit.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class HistoryTest : public StoreTest {
 protected:
  Buffer* b = nullptr;

  void SetUp() override {
    save_init(ed);
    b = make_buffer("a", 40, 8);
    only_window(b);
  }

  Result undo() {
    history_begin_command(ed, false);
    UndoReport report;
    return history_undo(ed, b, report);
  }
  Result redo() {
    history_begin_command(ed, false);
    UndoReport report;
    return history_redo(ed, b, report);
  }
  void insert(Addr at, uint8_t byte) { ASSERT_EQ(buffer_insert(ed, b, at, &byte, 1), TRUE); }
};

TEST_F(HistoryTest, ACommandsChangesAreUndoneAndRedoneAsOneGroup) {
  history_begin_command(ed, false);
  const uint8_t bytes[] = {0xA0, 0xA1};
  ASSERT_EQ(buffer_insert(ed, b, 3, bytes, 2), TRUE);
  ASSERT_EQ(buffer_delete(ed, b, 10, 4, nullptr), TRUE);
  ASSERT_EQ(buffer_overwrite(ed, b, 0, bytes, nullptr, 1), 1u);
  const std::vector<uint8_t> after = contents(b);
  history_begin_command(ed, false);
  UndoReport report;
  ASSERT_EQ(history_undo(ed, b, report), TRUE);
  EXPECT_EQ(report.steps, 3u);
  EXPECT_TRUE(report.mixed);
  EXPECT_EQ(contents(b), counting(40));
  EXPECT_FALSE(history_can_undo(b));
  ASSERT_EQ(redo(), TRUE);
  EXPECT_EQ(contents(b), after);
  EXPECT_FALSE(history_can_redo(b));
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(HistoryTest, TypingAtConsecutivePlacesIsOneStepAndElsewhereAnother) {
  for (Addr at = 5; at < 8; ++at) {
    history_begin_command(ed, true);
    insert(at, 0xEE);
  }
  ASSERT_EQ(b->b_history->steps.size(), 1u);
  EXPECT_EQ(b->b_history->steps.back().len, 3u);
  history_begin_command(ed, true);
  insert(30, 0xDD);
  ASSERT_EQ(b->b_history->steps.size(), 2u);
  ASSERT_EQ(undo(), TRUE);
  std::vector<uint8_t> typed = counting(40);
  typed.insert(typed.begin() + 5, 3, 0xEE);
  EXPECT_EQ(contents(b), typed);
  ASSERT_EQ(undo(), TRUE);
  EXPECT_EQ(contents(b), counting(40));
}

TEST_F(HistoryTest, ANewChangeAfterAnUndoCutsTheRedo) {
  history_begin_command(ed, false);
  insert(1, 0xEE);
  ASSERT_EQ(undo(), TRUE);
  ASSERT_TRUE(history_can_redo(b));
  history_begin_command(ed, false);
  insert(2, 0xDD);
  EXPECT_FALSE(history_can_redo(b));
  EXPECT_EQ(redo(), FALSE);
  ASSERT_EQ(undo(), TRUE);
  EXPECT_EQ(contents(b), counting(40));
  EXPECT_FALSE(history_can_undo(b));
}

TEST_F(HistoryTest, AChangeTooBigForTheLimitLetsTheHistoryGo) {
  Buffer* own = make_buffer_of("own", 4096, 512, false);
  Buffer* file = make_buffer_of("file", 4096, 512, true);
  ed.store.undo_limit = 1000;
  for (Buffer* x : {own, file}) {
    history_begin_command(ed, false);
    const uint8_t byte = 0xEE;
    ASSERT_EQ(buffer_insert(ed, x, 0, &byte, 1), TRUE);
    history_begin_command(ed, false);
    ASSERT_EQ(buffer_delete(ed, x, 5, 2000, nullptr), TRUE);
    if (x == own) {
      // 2000 bytes of its own are over the limit: not even the insert before can be undone.
      EXPECT_FALSE(history_can_undo(own));
      EXPECT_EQ(echo_line(), "Oldest undo steps dropped");
    }
  }
  // A file's bytes are kept by reference and do not count against it.
  for (int i = 0; i < 2; ++i) {
    history_begin_command(ed, false);
    UndoReport report;
    ASSERT_EQ(history_undo(ed, file, report), TRUE);
  }
  EXPECT_EQ(contents(file), counting(4096));
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(HistoryTest, DetachingAFileCopiesTheBytesItsStepsRead) {
  Buffer* file = make_buffer_of("file", 40, 8, true);
  const FileMapping* map = file->b_header->l_next->l_map;
  ASSERT_NE(map, nullptr);
  history_begin_command(ed, false);
  ASSERT_EQ(buffer_delete(ed, file, 4, 20, nullptr), TRUE);
  const HeldBytes& held = file->b_history->steps.back().bytes;
  ASSERT_TRUE(held.reads(map->device, map->inode));
  history_detach(ed, map->device, map->inode);
  EXPECT_FALSE(held.reads(map->device, map->inode));
  EXPECT_EQ(held.own_size(), 20u);
  history_begin_command(ed, false);
  UndoReport report;
  ASSERT_EQ(history_undo(ed, file, report), TRUE);
  EXPECT_EQ(contents(file), counting(40));
}

TEST_F(HistoryTest, TheSaveBufferKeepsNone) {
  Buffer* save = ed.store.save_buffer;
  EXPECT_FALSE(keeps_history(ed, save));
  EXPECT_TRUE(keeps_history(ed, b));
  history_begin_command(ed, false);
  ASSERT_EQ(buffer_delete(ed, b, 0, 10, save), TRUE);
  history_begin_command(ed, false);
  ASSERT_EQ(buffer_delete(ed, save, 0, 4, nullptr), TRUE);
  EXPECT_FALSE(history_can_undo(save));
  ASSERT_EQ(undo(), TRUE);
  EXPECT_EQ(contents(b), counting(40));
}

}  // namespace
}  // namespace zimb::test
