// Blocks of file-backed records: a run longer than one block, records that
// outlive their buffer in the save buffer, and a budget that runs out in the
// middle of a block, also while held file bytes are put back. Freed too early, a block is a use after free; never
// freed, a leak: the sanitizer build sees both.
#include "store/chunk_block.h"

#include <vector>

#include "store/buffer_edit.h"
#include "store/held_bytes.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class ChunkBlockTest : public StoreTest {
 protected:
  // One-byte chunks over n bytes, so that the run needs more than one block.
  Buffer* one_byte_chunks(uint32_t n) {
    Buffer* b = buffer_find(ed, "blocks", true);
    FileMapping* map = map_bytes(counting(n));
    ed.store.mapped_chunk_size = 1;
    EXPECT_EQ(append_mapped(ed, b, map, 0, n), TRUE);
    return b;
  }
};

TEST_F(ChunkBlockTest, ARunLongerThanABlockTakesTwoAndReadsRight) {
  const uint32_t n = BLOCK_RECORDS + 10;
  Buffer* b = one_byte_chunks(n);
  EXPECT_EQ(contents(b), counting(n));
  EXPECT_EQ(check_invariants(ed), "");
  // The records number their places in their block; the second block starts again.
  EXPECT_EQ(chunk_at(b, 0)->l_slot, 1);
  EXPECT_EQ(b->b_header->l_prev->l_slot, 10);
  EXPECT_EQ(line_addr(b->b_header->l_prev), n - 1);

  // Deleting the whole first block and part of the second frees records of both.
  ASSERT_EQ(buffer_delete(ed, b, 0, BLOCK_RECORDS + 4, nullptr), TRUE);
  std::vector<uint8_t> left = counting(n);
  left.erase(left.begin(), left.begin() + BLOCK_RECORDS + 4);
  EXPECT_EQ(contents(b), left);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(ChunkBlockTest, RecordsHandedToTheSaveBufferOutliveTheirBuffer) {
  save_init(ed);
  Buffer* b = one_byte_chunks(100);
  ASSERT_EQ(buffer_delete(ed, b, 10, 50, ed.store.save_buffer), TRUE);
  buffer_free(ed, b);
  std::vector<uint8_t> saved = counting(100);
  saved = std::vector<uint8_t>(saved.begin() + 10, saved.begin() + 60);
  EXPECT_EQ(contents(ed.store.save_buffer), saved);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(ChunkBlockTest, ABudgetRunningOutInABlockKeepsTheRecordsMadeAndSaysSo) {
  Buffer* b = buffer_find(ed, "short", true);
  FileMapping* map = map_bytes(counting(40));
  ed.store.mapped_chunk_size = 4;
  machine.push_bytes("\x07\x07");  // each failure pauses for Ctl-G
  ed.store.alloc_budget = 3;
  EXPECT_EQ(append_mapped(ed, b, map, 0, 40), FALSE);
  ed.store.alloc_budget = -1;
  EXPECT_EQ(contents(b), std::vector<uint8_t>(counting(12)));
  EXPECT_EQ(echo_line(), "ERROR: Cannot allocate 4 bytes for a line  Hit Ctl-G to continue");
  EXPECT_EQ(check_invariants(ed), "");

  // With no allocation left at all the block itself is not kept.
  Buffer* none = buffer_find(ed, "none", true);
  ed.store.alloc_budget = 0;
  EXPECT_EQ(append_mapped(ed, none, map, 0, 40), FALSE);
  ed.store.alloc_budget = -1;
  EXPECT_TRUE(contents(none).empty());
  EXPECT_EQ(check_invariants(ed), "");
}

// Held file bytes put back are made in blocks too: a budget that runs out in
// the middle of one puts back what found room (the rest of the block freed),
// and with room they all go back.
TEST_F(ChunkBlockTest, HeldFileBytesPutBackInBlocks) {
  Buffer* b = make_buffer_of("held", 40, 4, true);
  HeldBytes taken;
  ed.store.history_paused = true;  // as an undo takes and puts back
  ASSERT_EQ(buffer_delete(ed, b, 8, 20, nullptr, &taken), TRUE);
  std::vector<uint8_t> left = counting(40);
  left.erase(left.begin() + 8, left.begin() + 28);
  const std::vector<uint8_t> all = counting(40);
  const std::vector<uint8_t> held(all.begin() + 8, all.begin() + 28);
  machine.push_bytes("\x07");
  ed.store.alloc_budget = 2;  // the first chunk's own copy, and one record
  EXPECT_EQ(buffer_insert_held(ed, b, 0, taken), FALSE);
  ed.store.alloc_budget = -1;
  std::vector<uint8_t> want = left;
  want.insert(want.begin(), held.begin(), held.begin() + 4);
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(check_invariants(ed), "");

  ASSERT_EQ(buffer_insert_held(ed, b, 12, taken), TRUE);
  ed.store.history_paused = false;
  want.insert(want.begin() + 12, held.begin(), held.end());
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(check_invariants(ed), "");
}

}  // namespace
}  // namespace zimb::test
