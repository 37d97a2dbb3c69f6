// The store core's deletes, overwrites and reads at an address of a buffer
// that is not current: whole chunks handed to the save buffer, bytes kept
// aside instead of in the history, an overwrite cut short where a file's
// chunk found no memory for its own copy, and the change flags of the
// buffer's windows alone.
#include "store/buffer_edit.h"

#include <vector>

#include "store/held_bytes.h"
#include "store/history.h"
#include "store/position.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

class BufferEditTest : public StoreTest {
 protected:
  Window* current = nullptr;

  // The current window is on a buffer of its own, so the edited one is not current.
  void SetUp() override {
    save_init(ed);
    current = add_window(make_buffer("here", 16, 8), format_hex_bytes(), 0, ed.term.screen_rows - 2);
  }

  // A window on b below the current one, which keeps five rows; a second
  // one takes the lower part of the first's rows.
  Window* shown(Buffer* b, Addr cursor) {
    current->w_rows = 5;
    Window* above = current->w_next;
    if (above != nullptr) above->w_rows = 5;
    Window* w = above == nullptr ? add_window(b, format_hex_bytes(), 6, ed.term.screen_rows - 8)
                                 : add_window(b, format_hex_bytes(), 12, ed.term.screen_rows - 14);
    movepos(w, static_cast<int64_t>(cursor), POS_CURSOR, Move::TO, Fit::EXACT);
    return w;
  }

  static std::vector<uint8_t> without(std::vector<uint8_t> bytes, size_t at, size_t n) {
    bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n));
    return bytes;
  }

  // The chunks of b's ring in order.
  static std::vector<const Line*> chunks(const Buffer* b) {
    std::vector<const Line*> out;
    for (const Line* p = b->b_header->l_next; p != b->b_header; p = p->l_next) out.push_back(p);
    return out;
  }
};

TEST_F(BufferEditTest, DeleteAcrossChunksHandsTheWholeChunksToTheSaveBuffer) {
  Buffer* b = make_buffer("a", 40, 8);
  Window* after = shown(b, 30);
  const Line* whole1 = chunk_at(b, 1);
  const Line* whole2 = chunk_at(b, 2);
  const Line* last_cut = chunk_at(b, 3);  // keeps the range's last bytes, 24 to 26
  ASSERT_EQ(buffer_delete(ed, b, 5, 22, ed.store.save_buffer), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), without(counting(40), 5, 22));
  const std::vector<uint8_t> all = counting(40);
  const std::vector<uint8_t> range(all.begin() + 5, all.begin() + 27);
  EXPECT_EQ(contents(ed.store.save_buffer), range);
  const std::vector<const Line*> saved = chunks(ed.store.save_buffer);
  ASSERT_EQ(saved.size(), 4u);  // the first chunk's tail, then the chunks themselves, not copies
  EXPECT_EQ(saved[1], whole1);
  EXPECT_EQ(saved[2], whole2);
  EXPECT_EQ(saved[3], last_cut);
  EXPECT_EQ(cursor_addr(after), 8u);
  EXPECT_EQ(after->w_curline->l_data[after->w_curoff], 30);
  EXPECT_EQ(current->w_flags, 0);  // the current window has nothing to redraw
}

TEST_F(BufferEditTest, DeleteIntoTakenKeepsFileBytesByReferenceAndRecordsNothing) {
  Buffer* b = make_buffer_of("a", 40, 8, true);
  history_begin_command(ed, false);
  HeldBytes taken;
  ASSERT_EQ(buffer_delete(ed, b, 3, 20, nullptr, &taken), TRUE);
  EXPECT_EQ(contents(b), without(counting(40), 3, 20));
  ASSERT_EQ(taken.size(), 20u);
  EXPECT_EQ(taken.own_size(), 0u);
  std::vector<uint8_t> out(20);
  ASSERT_EQ(taken.copy_out(0, out.data(), out.size()), 20u);
  const std::vector<uint8_t> all = counting(40);
  EXPECT_EQ(out, std::vector<uint8_t>(all.begin() + 3, all.begin() + 23));
  EXPECT_FALSE(history_can_undo(b));
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(BufferEditTest, OverwriteStopsAtTheFileChunkThatFoundNoMemoryForItsCopy) {
  ed.hooks.update_screen = [](Editor&) {};  // the failure's redraw
  Buffer* b = make_buffer_of("a", 24, 8, true);
  const std::vector<uint8_t> bytes(12, 0xEE);
  history_begin_command(ed, false);
  machine.push_bytes("\x07");  // the allocation message waits for Ctl-G
  ed.store.alloc_budget = 1;   // the first chunk's copy, not the second's
  ASSERT_EQ(buffer_overwrite(ed, b, 4, bytes.data(), nullptr, bytes.size()), 4u);
  ed.store.alloc_budget = -1;
  std::vector<uint8_t> want = counting(24);
  for (size_t i = 4; i < 8; ++i) want[i] = 0xEE;
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(chunk_at(b, 1)->l_kind, LK_MAPPED);
  EXPECT_EQ(check_invariants(ed), "");
  // The history holds the four bytes stored, and its undo puts them back.
  history_begin_command(ed, false);
  UndoReport report;
  ASSERT_EQ(history_undo(ed, b, report), TRUE);
  EXPECT_EQ(report.bytes, 4u);
  EXPECT_EQ(contents(b), counting(24));
}

TEST_F(BufferEditTest, OverwriteUnderAMaskCrossesChunksAndStopsAtTheEnd) {
  Buffer* b = make_buffer("a", 40, 8);
  const std::vector<uint8_t> bytes(10, 0xA5);
  const std::vector<uint8_t> keep(10, 0x0F);
  ASSERT_EQ(buffer_overwrite(ed, b, 5, bytes.data(), keep.data(), 10), 10u);
  ASSERT_EQ(buffer_overwrite(ed, b, 36, bytes.data(), nullptr, 10), 4u);
  std::vector<uint8_t> want = counting(40);
  for (size_t i = 5; i < 15; ++i) want[i] = static_cast<uint8_t>(0xA0 | (want[i] & 0x0F));
  for (size_t i = 36; i < 40; ++i) want[i] = 0xA5;
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(buffer_overwrite(ed, b, 40, bytes.data(), nullptr, 10), 0u);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(BufferEditTest, ReadCopiesFromAnAddressAcrossChunksAndStopsAtTheEnd) {
  Buffer* b = make_buffer("a", 30, 8, 100);  // addresses 100 to 129
  std::vector<uint8_t> out(50, 0);
  ASSERT_EQ(buffer_read(b, 103, out.data(), out.size()), 27u);
  out.resize(27);
  const std::vector<uint8_t> all = counting(30);
  EXPECT_EQ(out, std::vector<uint8_t>(all.begin() + 3, all.end()));
  EXPECT_EQ(buffer_read(b, 130, out.data(), out.size()), 0u);
}

TEST_F(BufferEditTest, MarkChangedFlagsTheBuffersOwnWindows) {
  Buffer* b = make_buffer("a", 30, 8);
  Window* w = shown(b, 0);
  current->w_flags = 0;
  buffer_mark_changed(ed, b, WF_EDIT);
  EXPECT_EQ(w->w_flags, WF_EDIT | WF_MODE);  // the first change also redraws the mode line
  EXPECT_EQ(current->w_flags, 0);
  EXPECT_NE(b->b_flags & BF_CHANGED, 0);
  w->w_flags = 0;
  buffer_mark_changed(ed, b, WF_EDIT);
  EXPECT_EQ(w->w_flags, WF_EDIT);
  // Shown twice, each window redraws whole.
  w->w_flags = 0;
  Window* again = shown(b, 10);
  buffer_mark_changed(ed, b, WF_EDIT);
  EXPECT_EQ(w->w_flags, WF_HARD);
  EXPECT_EQ(again->w_flags, WF_HARD);
  EXPECT_EQ(current->w_flags, 0);
}

}  // namespace
}  // namespace zimb::test
