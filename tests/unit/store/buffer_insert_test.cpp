// The store core's inserts at an address of a buffer that is not current:
// where the new bytes end, the positions that move with their bytes and the
// one at the insertion point that ends on the first new byte, a fill that
// goes in place, bytes kept aside going back as chunks that read their file,
// and the size lock.
#include "store/buffer_edit.h"

#include <string>
#include <utility>
#include <vector>

#include "store/held_bytes.h"
#include "store/history.h"
#include "store/position.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class BufferInsertTest : public StoreTest {
 protected:
  Window* current = nullptr;

  void SetUp() override {
    ed.store.insert_slack = 4;
    current = add_window(make_buffer("here", 16, 8), format_hex_bytes(), 0, ed.term.screen_rows - 2);
  }

  // Two windows on b below the current one, which keeps five rows.
  std::pair<Window*, Window*> two_windows(Buffer* b) {
    current->w_rows = 5;
    Window* w1 = add_window(b, format_hex_bytes(), 6, 5);
    Window* w2 = add_window(b, format_hex_bytes(), 12, ed.term.screen_rows - 14);
    return {w1, w2};
  }

  static Addr addr_of(const Line* line, uint16_t off) { return line_addr(line) + off; }
  static uint8_t byte_at(const Line* line, uint16_t off) { return line->l_data[off]; }

  static std::vector<uint8_t> with(std::vector<uint8_t> bytes, size_t at, const std::vector<uint8_t>& in) {
    bytes.insert(bytes.begin() + static_cast<long>(at), in.begin(), in.end());
    return bytes;
  }
};

TEST_F(BufferInsertTest, TheEndIsAfterTheNewBytesAndLaterPositionsKeepTheirBytes) {
  Buffer* b = make_buffer("a", 30, 8);
  auto [w1, w2] = two_windows(b);
  movepos(w1, 12, POS_CURSOR, Move::TO, Fit::EXACT);  // at the insertion point
  movepos(w2, 11, POS_CURSOR, Move::TO, Fit::EXACT);
  w2->w_markline = w2->w_curline;
  w2->w_markoff = w2->w_curoff;
  movepos(w2, 20, POS_CURSOR, Move::TO, Fit::EXACT);
  const std::vector<uint8_t> data = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  EditEnd end;
  ASSERT_EQ(buffer_insert(ed, b, 12, data.data(), data.size(), &end), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), with(counting(30), 12, data));
  EXPECT_EQ(addr_of(end.line, end.off), 17u);
  EXPECT_EQ(byte_at(end.line, end.off), 12);
  EXPECT_EQ(cursor_addr(w1), 12u);
  EXPECT_EQ(byte_at(w1->w_curline, w1->w_curoff), 0xA0);
  EXPECT_EQ(cursor_addr(w2), 25u);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 20);
  EXPECT_EQ(addr_of(w2->w_markline, w2->w_markoff), 11u);
  EXPECT_EQ(current->w_flags, 0);
}

TEST_F(BufferInsertTest, AtTheEndAndIntoAnEmptyBuffer) {
  const struct {
    uint32_t size;
    Addr at;
  } cases[] = {{0, 0}, {30, 30}, {32, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    Buffer* b = make_buffer("a" + std::to_string(c.size), c.size, 8);
    const std::vector<uint8_t> data = counting(19);
    EditEnd end;
    ASSERT_EQ(buffer_insert(ed, b, c.at, data.data(), data.size(), &end), TRUE);
    EXPECT_EQ(check_invariants(ed), "");
    EXPECT_EQ(contents(b), with(counting(c.size), c.at, data));
    EXPECT_EQ(addr_of(end.line, end.off), c.at + 19);
    EXPECT_EQ(addr_of(end.line, end.off), buffer_end(b));
  }
}

TEST_F(BufferInsertTest, AFewFilledBytesGoInPlaceAndManySpreadOverChunks) {
  if (file_backed()) GTEST_SKIP() << "a file's chunk has no room of its own";
  Buffer* b = make_buffer("a", 8, 16);  // one chunk with room for 8 more
  ASSERT_EQ(buffer_insert_fill(ed, b, 4, 0x5A, 3), TRUE);
  EXPECT_EQ(b->b_header->l_next->l_next, b->b_header);  // still one chunk
  EXPECT_EQ(contents(b), with(counting(8), 4, std::vector<uint8_t>(3, 0x5A)));
  ASSERT_EQ(buffer_insert_fill(ed, b, 2, 0xC3, 100000), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), with(with(counting(8), 4, std::vector<uint8_t>(3, 0x5A)), 2,
                              std::vector<uint8_t>(100000, 0xC3)));
}

TEST_F(BufferInsertTest, HeldFileBytesGoBackAsChunksThatReadTheFile) {
  Buffer* b = make_buffer_of("a", 40, 8, true);
  HeldBytes taken;
  ed.store.history_paused = true;  // as an undo takes and puts back
  ASSERT_EQ(buffer_delete(ed, b, 8, 16, nullptr, &taken), TRUE);
  ASSERT_EQ(taken.own_size(), 0u);
  const std::vector<uint8_t> own = {0xEE, 0xEF};
  taken.append_own(own.data(), own.size());
  ASSERT_EQ(buffer_insert_held(ed, b, 0, taken), TRUE);
  ed.store.history_paused = false;
  EXPECT_EQ(check_invariants(ed), "");
  std::vector<uint8_t> want = counting(40);
  want.erase(want.begin() + 8, want.begin() + 24);
  std::vector<uint8_t> moved = counting(24);
  moved.erase(moved.begin(), moved.begin() + 8);
  moved.insert(moved.end(), own.begin(), own.end());
  EXPECT_EQ(contents(b), with(want, 0, moved));
  // The file's sixteen bytes read the mapping again: no chunk copied them.
  Addr mapped = 0;
  for (const Line* p = b->b_header->l_next; p != b->b_header && line_addr(p) < 16; p = p->l_next) {
    if (p->l_kind == LK_MAPPED) mapped += p->l_used;
  }
  EXPECT_EQ(mapped, 16u);
}

// The buffer that was growing is the one flagged truncated, and the mode
// lines of its windows are drawn again: not the current buffer and window.
TEST_F(BufferInsertTest, AChunkThatCannotBeHadFlagsTheBufferThatWasGrowing) {
  Buffer* b = make_buffer("a", 30, 8);
  Window* other = two_windows(b).first;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) w->w_flags = 0;
  machine.push_bytes("\x07");  // answers the allocation message
  ed.store.alloc_budget = 0;
  const std::vector<uint8_t> data = counting(20);
  EXPECT_EQ(buffer_insert(ed, b, 12, data.data(), data.size()), FALSE);
  ed.store.alloc_budget = -1;
  EXPECT_EQ(echo_line().rfind("ERROR: Cannot allocate ", 0), 0u) << echo_line();
  EXPECT_NE(b->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(current->w_buffer->b_flags & BF_TRUNCATED, 0);
  EXPECT_NE(other->w_flags & WF_MODE, 0);
  EXPECT_EQ(current->w_flags & WF_MODE, 0);
  EXPECT_EQ(contents(b), counting(30));
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(BufferInsertTest, TheSizeLockRefusesEveryInsertButAnEmptyOne) {
  Buffer* b = make_buffer("a", 30, 8);
  b->b_flags |= BF_SIZELOCK;
  const std::vector<uint8_t> data = counting(5);
  HeldBytes held;
  held.append_own(data.data(), data.size());
  EXPECT_EQ(buffer_insert(ed, b, 3, data.data(), 0), TRUE);
  EXPECT_EQ(buffer_insert(ed, b, 3, data.data(), data.size()), FALSE);
  EXPECT_EQ(echo_line(), "ERROR: This is size locked, cannot insert.");
  EXPECT_EQ(buffer_insert_fill(ed, b, 3, 0, 4), FALSE);
  EXPECT_EQ(buffer_insert_held(ed, b, 3, held), FALSE);
  EXPECT_EQ(contents(b), counting(30));
  EXPECT_FALSE(history_can_undo(b));
}

}  // namespace
}  // namespace zimb::test
