// The after-edit notice: every change of the store core is announced once,
// naming the buffer it changed, the bytes and the kind, whichever buffer is
// current; changes that change nothing are not announced.
#include "store/edit_notice.h"

#include <vector>

#include "store/buffer_edit.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class EditNoticeTest : public StoreTest {
 protected:
  Buffer* here = nullptr;
  Buffer* b = nullptr;

  void SetUp() override {
    here = make_buffer("here", 8, 4);
    only_window(here);
    b = make_buffer("a", 20, 4);  // not current, not shown
    ed.store.edit_listeners.push_back(record);
  }

  // What the listener heard, for the test running now.
  static std::vector<EditNotice>& heard() {
    static std::vector<EditNotice> notices;
    return notices;
  }
  static void record(Editor&, const EditNotice& notice) { heard().push_back(notice); }
  void TearDown() override { heard().clear(); }

  // Exactly one notice since the last call, with these fields.
  void expect_one(const Buffer* buffer, EditKind kind, Addr at, Addr count) {
    ASSERT_EQ(heard().size(), 1u);
    const EditNotice& n = heard().front();
    EXPECT_EQ(n.buffer, buffer);
    EXPECT_EQ(n.kind, kind);
    EXPECT_EQ(n.at, at);
    EXPECT_EQ(n.count, count);
    heard().clear();
  }
};

TEST_F(EditNoticeTest, EachChangeNamesItsBufferBytesAndKind) {
  const uint8_t data[3] = {7, 8, 9};
  ASSERT_EQ(buffer_insert(ed, b, 5, data, 3), TRUE);
  expect_one(b, EditKind::INSERTED, 5, 3);
  ASSERT_EQ(buffer_insert_fill(ed, b, 23, 0, 2), TRUE);  // at the end
  expect_one(b, EditKind::INSERTED, 23, 2);
  ASSERT_EQ(buffer_delete(ed, b, 2, 6, nullptr), TRUE);  // across chunks
  expect_one(b, EditKind::DELETED, 2, 6);
  EXPECT_EQ(buffer_overwrite(ed, b, 1, data, nullptr, 3), 3u);
  expect_one(b, EditKind::REPLACED, 1, 3);
  buffer_empty(ed, b);
  expect_one(b, EditKind::DELETED, 0, 19);
  buffer_free(ed, b);
  expect_one(b, EditKind::FREED, 0, 0);
}

TEST_F(EditNoticeTest, ChangesOfNothingAreNotAnnounced) {
  const uint8_t data[1] = {1};
  ASSERT_EQ(buffer_insert(ed, b, 3, data, 0), TRUE);
  ASSERT_EQ(buffer_delete(ed, b, 20, 5, nullptr), TRUE);  // at the end
  ASSERT_EQ(buffer_delete(ed, b, 3, 0, nullptr), TRUE);
  EXPECT_EQ(buffer_overwrite(ed, b, 20, data, nullptr, 1), 0u);
  b->b_flags |= BF_SIZELOCK;
  EXPECT_EQ(buffer_insert(ed, b, 3, data, 1), FALSE);
  EXPECT_EQ(buffer_delete(ed, b, 3, 1, nullptr), FALSE);
  EXPECT_TRUE(heard().empty());
}

// A chunk that cannot be had is announced for the buffer that was growing,
// the save buffer included, and the truncation listener flags that one.
TEST_F(EditNoticeTest, AFailedAllocationNamesTheBufferItWasFor) {
  save_init(ed);
  Buffer* save = ed.store.save_buffer;
  machine.push_bytes("\x07");  // answers the allocation message
  ed.store.alloc_budget = 0;
  EXPECT_EQ(save_byte(ed, save, 1), FALSE);
  ed.store.alloc_budget = -1;
  expect_one(save, EditKind::ALLOC_FAILED, 0, 4096);
  EXPECT_NE(save->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(here->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(b->b_flags & BF_TRUNCATED, 0);
}

}  // namespace
}  // namespace zimb::test
