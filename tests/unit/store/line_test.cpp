// Chunk operations: allocation, renumbering, splitting, freeing with positions
// moved off the chunk, and the save buffer's append and read-back.
#include "store/line.h"

#include <vector>

#include "store/position.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

using LineTest = StoreTest;

TEST_F(LineTest, AllocGivesOneBlockWithSpareByte) {
  Line* c = line_alloc(ed, nullptr, 5);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->l_size, 5);
  EXPECT_EQ(c->l_used, 0);
  EXPECT_EQ(line_addr(c), 0u);
  EXPECT_EQ(c->l_data, reinterpret_cast<uint8_t*>(c + 1));
  for (int i = 0; i <= 5; ++i) c->l_data[i] = 0xFF;  // the spare byte is ours too
  line_release(c);
}

// An edit changes one chunk's l_used; renumber from it moves every later
// chunk, whichever side of an earlier edit's lagging stretch it lies on.
TEST_F(LineTest, RenumberAfterEditsMovesEveryLaterChunk) {
  Buffer* b = make_buffer("a", 18, 4);
  struct Edit {
    int chunk;
    uint16_t used;
    std::vector<Addr> want;  // every chunk's address afterwards
  };
  const Edit edits[] = {
      {1, 2, {0, 4, 6, 10, 14}},   // two bytes gone from the second chunk
      {3, 1, {0, 4, 6, 10, 11}},   // after the lagging stretch's start
      {0, 4, {0, 4, 6, 10, 11}},   // no change in size
      {0, 2, {0, 2, 4, 8, 9}},     // before it
      {4, 0, {0, 2, 4, 8, 9}},     // the last chunk emptied
  };
  for (const Edit& e : edits) {
    chunk_at(b, e.chunk)->l_used = e.used;
    renumber(chunk_at(b, e.chunk));
    for (size_t i = 0; i < e.want.size(); ++i) {
      EXPECT_EQ(line_addr(chunk_at(b, static_cast<int>(i))), e.want[i]) << "chunk " << i << " after editing " << e.chunk;
    }
    EXPECT_EQ(check_invariants(ed), "");
  }
  EXPECT_EQ(line_addr(b->b_header), 0u);
  EXPECT_EQ(buffer_end(b), 9u);
}

// The header's l_addr is the buffer's base: 0, or where a file range began.
TEST_F(LineTest, RenumberFromTheHeaderStartsAtTheBase) {
  for (uint32_t base : {0u, 0x1000u}) {
    Buffer* b = make_buffer(numbered_name(static_cast<int>(base)), 10, 4);
    b->b_header->l_addr = base;
    renumber(b->b_header);
    EXPECT_EQ(line_addr(chunk_at(b, 0)), base);
    EXPECT_EQ(line_addr(chunk_at(b, 2)), base + 8);
    EXPECT_EQ(line_addr(b->b_header), base);
    EXPECT_EQ(buffer_end(b), base + 10);
  }
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineTest, SplitInTheMiddleMovesTheTail) {
  Buffer* b = make_buffer("a", 12, 4);
  Line* c = chunk_at(b, 1);
  Line* next = c->l_next;
  Line* fresh = line_split(ed, b, c, 1, 3);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(c->l_used, 1);
  EXPECT_EQ(fresh->l_size, 6);  // 3 moved bytes + 3 extra
  EXPECT_EQ(fresh->l_used, 3);
  EXPECT_EQ(std::vector<uint8_t>(fresh->l_data, fresh->l_data + 3), (std::vector<uint8_t>{5, 6, 7}));
  EXPECT_EQ(c->l_next, fresh);
  EXPECT_EQ(fresh->l_prev, c);
  EXPECT_EQ(fresh->l_next, next);
  EXPECT_EQ(next->l_prev, fresh);
  renumber(c);
  EXPECT_EQ(line_addr(fresh), 5u);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineTest, SplitAtUsedLinksAnEmptyChunkWithTheExtraCapacity) {
  Buffer* b = make_buffer("a", 8, 4);
  Line* c = chunk_at(b, 0);
  Line* fresh = line_split(ed, b, c, 4, 7);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(c->l_used, 4);
  EXPECT_EQ(c->l_data[3], 3);
  EXPECT_EQ(fresh->l_size, 7);
  EXPECT_EQ(fresh->l_used, 0);
  EXPECT_EQ(c->l_next, fresh);
  EXPECT_EQ(fresh->l_next, chunk_at(b, 2));
}

// A capacity of 0 would make a second header; one above 65534 would leave no
// 16-bit room for the spare byte. Both are refused with nothing changed.
TEST_F(LineTest, SplitRefusesCapacitiesAChunkCannotHave) {
  Buffer* b = make_buffer("a", 8, 4);
  Line* c = chunk_at(b, 0);
  EXPECT_EQ(line_split(ed, b, c, 4, 0), nullptr);
  EXPECT_EQ(line_split(ed, b, c, 0, 65531), nullptr);  // 4 + 65531 = 65535
  EXPECT_EQ(line_split(ed, b, c, 1, 0xFFFF), nullptr);
  EXPECT_EQ(c->l_used, 4);
  EXPECT_EQ(c->l_next, chunk_at(b, 1));
  Line* biggest = line_split(ed, b, c, 1, 65531);  // 3 + 65531 = 65534 fits
  ASSERT_NE(biggest, nullptr);
  EXPECT_EQ(biggest->l_size, 65534);
  renumber(c);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineTest, FreeMovesEveryPositionToTheNextChunk) {
  Buffer* a = make_buffer("a", 12, 4);
  Buffer* hidden = make_buffer("hidden", 12, 4);
  Window* w1 = add_window(a, format_hex_bytes(), 0, 11);
  Window* w2 = add_window(a, format_hex_bytes(), 12, 11);
  Line* victim = chunk_at(a, 1);
  Line* after = chunk_at(a, 2);
  w1->w_topline = victim;
  w1->w_topoff = 1;
  w1->w_curline = victim;
  w1->w_curoff = 3;
  w2->w_markline = victim;
  w2->w_markoff = 2;
  w2->w_curline = chunk_at(a, 0);
  w2->w_curoff = 2;
  Line* hidden_victim = chunk_at(hidden, 2);  // the last chunk: positions go to the header
  hidden->b_curline = hidden_victim;
  hidden->b_curoff = 1;
  hidden->b_markline = hidden_victim;
  hidden->b_markoff = 3;

  // The list buffer is outside buffer_list; its saved cursor moves too.
  ed.store.list_buffer = buffer_create(ed, "");
  Buffer* list = ed.store.list_buffer;
  ASSERT_EQ(list_addrow(ed, "one"), TRUE);
  ASSERT_EQ(list_addrow(ed, "two"), TRUE);
  Line* first_row = chunk_at(list, 0);

  line_free(ed, a, victim);
  line_free(ed, hidden, hidden_victim);
  line_free(ed, list, first_row);
  renumber(list->b_header);
  EXPECT_EQ(list->b_curline, chunk_at(list, 0));
  EXPECT_EQ(list->b_curline->l_data[1], 'w');

  EXPECT_EQ(w1->w_topline, after);
  EXPECT_EQ(w1->w_topoff, 0);
  EXPECT_EQ(w1->w_curline, after);
  EXPECT_EQ(w1->w_curoff, 0);
  EXPECT_EQ(w2->w_markline, after);
  EXPECT_EQ(w2->w_markoff, 0);
  EXPECT_EQ(w2->w_curline, chunk_at(a, 0));  // not on the chunk: untouched
  EXPECT_EQ(w2->w_curoff, 2);
  EXPECT_EQ(hidden->b_curline, hidden->b_header);
  EXPECT_EQ(hidden->b_curoff, 0);
  EXPECT_EQ(hidden->b_markline, hidden->b_header);
  EXPECT_EQ(chunk_at(a, 1), after);
  EXPECT_EQ(line_addr(after), 8u);  // not renumbered by the free
  renumber(chunk_at(a, 0));
  EXPECT_EQ(line_addr(after), 4u);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineTest, SaveBufferReadsBackAcrossChunksThenEnds) {
  make_buffer("main", 0, 4);
  save_init(ed);
  Buffer* save = ed.store.save_buffer;
  // Two small chunks handed over as a delete would, then bytes appended.
  for (uint8_t start : {uint8_t{10}, uint8_t{20}}) {
    Line* c = line_alloc(ed, save, 3);
    for (uint8_t i = 0; i < 3; ++i) c->l_data[i] = static_cast<uint8_t>(start + i);
    c->l_used = 3;
    save_chunk(save, c);
  }
  EXPECT_EQ(line_addr(chunk_at(save, 1)), 3u);
  EXPECT_EQ(save_byte(ed, save, 0x80), TRUE);  // last chunk full: a new one
  EXPECT_EQ(save_byte(ed, save, 0xFF), TRUE);
  EXPECT_EQ(chunk_at(save, 2)->l_size, 4096);
  EXPECT_EQ(line_addr(chunk_at(save, 2)), 6u);
  EXPECT_EQ(buffer_end(save), 8u);

  save->b_flags = BF_CHANGED;
  save_rewind(ed);
  EXPECT_EQ(save->b_flags, BF_READONLY);
  std::vector<int> got;
  for (int c; (c = save_next(ed)) != -1;) got.push_back(c);
  EXPECT_EQ(got, (std::vector<int>{10, 11, 12, 20, 21, 22, 0x80, 0xFF}));
  EXPECT_EQ(save_next(ed), -1);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineTest, SaveByteFillsChunksOf4096) {
  make_buffer("main", 0, 4);
  save_init(ed);
  Buffer* save = ed.store.save_buffer;
  for (int i = 0; i < 4097; ++i) ASSERT_EQ(save_byte(ed, save, static_cast<uint8_t>(i)), TRUE);
  EXPECT_EQ(chunk_at(save, 0)->l_used, 4096);
  EXPECT_EQ(chunk_at(save, 1)->l_used, 1);
  EXPECT_EQ(line_addr(chunk_at(save, 1)), 4096u);
  EXPECT_EQ(chunk_at(save, 2), save->b_header);
  save_rewind(ed);
  EXPECT_EQ(save_next(ed), 0);
}

TEST_F(LineTest, EmptySaveBufferEndsAtOnce) {
  make_buffer("main", 0, 4);
  save_init(ed);
  save_rewind(ed);
  EXPECT_EQ(save_next(ed), -1);
}

// Leaves a trace that the screen update ran.
void fake_update(Editor& e) { e.store.current_window->w_swap = 7; }

TEST_F(LineTest, AllocFailureIsReportedInTheWindowsRadix) {
  Buffer* a = make_buffer("a", 8, 4);
  Window* w = only_window(a, format_for(RT_OCTAL, RS_BYTE));
  ed.hooks.update_screen = fake_update;
  machine.push_bytes("x\x07");  // the pause waits for Ctl-G alone
  ed.store.alloc_budget = 0;
  EXPECT_EQ(line_alloc(ed, a, 100), nullptr);
  EXPECT_EQ(echo_line(), "ERROR: Cannot allocate 144 bytes for a line  Hit Ctl-G to continue");
  EXPECT_EQ(machine.keys_left(), 0u);
  EXPECT_TRUE(a->b_flags & BF_TRUNCATED);
  EXPECT_TRUE(w->w_flags & WF_MODE);
  EXPECT_NE(w->w_swap, 7) << "a failed allocation drew the screen in the middle of a change";
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineTest, AllocFailureWithoutAWindowCountsInHex) {
  machine.push_bytes("\x07");
  ed.store.alloc_budget = 0;
  EXPECT_EQ(line_alloc(ed, nullptr, 300), nullptr);
  EXPECT_EQ(echo_line(), "ERROR: Cannot allocate 12C bytes for a line  Hit Ctl-G to continue");
}

TEST_F(LineTest, BudgetCountsDownToFailure) {
  ed.store.alloc_budget = 2;
  line_release(line_alloc(ed, nullptr, 4));
  line_release(line_alloc(ed, nullptr, 4));
  EXPECT_EQ(ed.store.alloc_budget, 0);
  machine.push_bytes("\x07");
  EXPECT_EQ(line_alloc(ed, nullptr, 4), nullptr);
  ed.store.alloc_budget = -1;
  Line* c = line_alloc(ed, nullptr, 4);
  EXPECT_NE(c, nullptr);
  line_release(c);
}

TEST_F(LineTest, FailedSplitAndSaveByteChangeNothing) {
  Buffer* a = make_buffer("a", 12, 4);
  only_window(a);
  save_init(ed);
  Buffer* save = ed.store.save_buffer;
  Line* c = chunk_at(a, 1);
  Line* next = c->l_next;
  machine.push_bytes("\x07\x07");
  ed.store.alloc_budget = 0;
  EXPECT_EQ(line_split(ed, a, c, 2, 4), nullptr);
  EXPECT_EQ(c->l_used, 4);
  EXPECT_EQ(c->l_next, next);
  EXPECT_EQ(save_byte(ed, save, 1), FALSE);
  EXPECT_EQ(save->b_header->l_next, save->b_header);
  EXPECT_EQ(machine.keys_left(), 0u);
  EXPECT_EQ(check_invariants(ed), "");
}

}  // namespace
}  // namespace zimb::test
