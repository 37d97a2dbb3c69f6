// The line editing primitives on rings of tiny chunks, with a second window on
// the same buffer whose positions must stay on their bytes: inserts (in place,
// split, into an empty buffer, very large), deletes (in a chunk, across
// chunks, into the save buffer), replace under a mask, the size lock, the
// block insert against single-byte inserts, mark_changed, and running out of
// memory.
#include "store/line_edit.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <string>
#include <vector>

#include "store/buffer_list.h"
#include "store/position.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

int chunks_of(const Buffer* b) {
  int n = 0;
  for (const Line* p = b->b_header->l_next; p != b->b_header; p = p->l_next) ++n;
  return n;
}

// The chunk and offset of an address, in the form positions take: offset 0 of
// the next chunk at a boundary, the last chunk's l_used at the end.
std::pair<Line*, uint16_t> locate(const Buffer* b, uint32_t addr) {
  Line* p = b->b_header->l_next;
  if (p == b->b_header) return {p, 0};
  while (addr >= line_addr(p) + p->l_used && p->l_next != b->b_header) p = p->l_next;
  return {p, static_cast<uint16_t>(addr - line_addr(p))};
}

Addr mark_addr(const Window* w) { return line_addr(w->w_markline) + w->w_markoff; }
uint8_t byte_at(const Line* line, uint16_t off) { return line->l_data[off]; }

class LineEditTest : public StoreTest {
 protected:
  void SetUp() override { ed.store.insert_slack = 4; }

  // Two windows on b: the first (current) above the second.
  std::pair<Window*, Window*> two_windows(Buffer* b) {
    Window* w1 = add_window(b, format_hex_bytes(), 0, 11);
    Window* w2 = add_window(b, format_hex_bytes(), 12, ed.term.screen_rows - 14);
    return {w1, w2};
  }

  static void put_cursor(Window* w, uint32_t addr) {
    auto [line, off] = locate(w->w_buffer, addr);
    w->w_curline = line;
    w->w_curoff = off;
  }
  static void put_mark(Window* w, uint32_t addr) {
    auto [line, off] = locate(w->w_buffer, addr);
    w->w_markline = line;
    w->w_markoff = off;
  }
  static void put_top(Window* w, uint32_t addr) {
    auto [line, off] = locate(w->w_buffer, addr);
    w->w_topline = line;
    w->w_topoff = off;
  }

  // A screen update that, like the real one, reads every position and clears
  // the windows' flags; the store must be consistent whenever it runs.
  void check_on_redraw() {
    ed.hooks.update_screen = [](Editor& e) {
      EXPECT_EQ(check_invariants(e), "") << "at a redraw during an allocation failure";
      for (Window* w = e.store.window_list; w != nullptr; w = w->w_next) w->w_flags = 0;
    };
  }

  std::string echo_text() {
    const auto& row = ed.screen.virtual_screen[static_cast<size_t>(ed.term.screen_rows - 1)].v_text;
    std::string s(row.begin(), row.end());
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// ---- insert ----------------------------------------------------------------

TEST_F(LineEditTest, InsertIntoEmptyBufferMakesOneChunkWithTheSlack) {
  Buffer* b = make_buffer("e", 0, 8);
  auto [w1, w2] = two_windows(b);
  ASSERT_EQ(line_insert(ed, 1, 0xAB), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  Line* c = b->b_header->l_next;
  ASSERT_EQ(c->l_next, b->b_header);
  EXPECT_EQ(c->l_size, 1 + 4);
  EXPECT_EQ(c->l_used, 1);
  EXPECT_EQ(c->l_data[0], 0xAB);
  EXPECT_EQ(w1->w_curline, c);
  EXPECT_EQ(w1->w_curoff, 1);
  EXPECT_EQ(buffer_end(b), 1u);
  // The other window was at the insertion point: it shows the new byte.
  EXPECT_EQ(w2->w_curline, c);
  EXPECT_EQ(w2->w_curoff, 0);
  EXPECT_NE(b->b_flags & BF_CHANGED, 0);
}

TEST_F(LineEditTest, InsertAtEndOfFullLastChunkUsesTheSpareByteThenANewChunk) {
  if (file_backed()) GTEST_SKIP() << "the classic layout is that of chunks with bytes of their own";
  Buffer* b = make_buffer("a", 8, 4);
  Window* w = only_window(b);
  put_cursor(w, 8);
  Line* last = chunk_at(b, 1);
  ASSERT_EQ(line_insert(ed, 1, 0xEE), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(last->l_used, 5);  // l_size + 1
  EXPECT_EQ(last->l_data[4], 0xEE);
  Line* fresh = last->l_next;
  ASSERT_NE(fresh, b->b_header);
  EXPECT_EQ(fresh->l_size, 1 + 4);
  EXPECT_EQ(fresh->l_used, 0);
  EXPECT_EQ(w->w_curline, fresh);
  EXPECT_EQ(w->w_curoff, 0);
  EXPECT_EQ(buffer_end(b), 9u);

  ASSERT_EQ(line_insert(ed, 1, 0xEF), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(fresh->l_used, 1);
  EXPECT_EQ(chunks_of(b), 3);
  EXPECT_EQ(cursor_addr(w), 10u);
  std::vector<uint8_t> want = counting(8);
  want.push_back(0xEE);
  want.push_back(0xEF);
  EXPECT_EQ(contents(b), want);
}

// A full 30-byte chunk split at offset 10 by an insert of 1 or 4 bytes. The
// other window's cursor (offset 20) keeps its byte, its mark at the insertion
// point shows the first new byte, and every later chunk moves up by the count.
class InsertSplitTest : public LineEditTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(InsertSplitTest, KeepsEveryPositionOnItsByte) {
  if (file_backed()) GTEST_SKIP() << "the classic layout is that of chunks with bytes of their own";
  const uint16_t n = GetParam();
  Buffer* b = make_buffer("a", 90, 30);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 40);
  put_cursor(w2, 50);
  put_mark(w2, 40);
  put_top(w2, 30);
  Line* L = chunk_at(b, 1);
  Line* later = chunk_at(b, 2);

  ASSERT_EQ(line_insert(ed, n, 0xEE), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(L->l_used, 11);
  Line* S = L->l_next;
  EXPECT_EQ(S->l_size, 20 + n + 4);
  EXPECT_EQ(S->l_next, later);
  EXPECT_EQ(line_addr(later), 60u + n);
  EXPECT_EQ(cursor_addr(w1), 40u + n);
  EXPECT_EQ(byte_at(w1->w_curline, w1->w_curoff), 40);
  EXPECT_EQ(cursor_addr(w2), 50u + n);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 50);
  EXPECT_EQ(mark_addr(w2), 40u);
  EXPECT_EQ(byte_at(w2->w_markline, w2->w_markoff), 0xEE);
  EXPECT_EQ(top_addr(w2), 30u);
  std::vector<uint8_t> want = counting(90);
  want.insert(want.begin() + 40, n, 0xEE);
  EXPECT_EQ(contents(b), want);
}

INSTANTIATE_TEST_SUITE_P(Counts, InsertSplitTest, ::testing::Values(1, 4));

TEST_F(LineEditTest, InsertWhereTheChunkHasRoomMovesLaterPositionsWithTheirBytes) {
  Buffer* b = make_buffer("a", 26, 10);  // 10, 10 and 6 bytes in a 10-byte chunk
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 22);
  put_cursor(w2, 24);
  put_mark(w2, 26);  // the end
  put_top(w2, 20);
  ASSERT_EQ(line_insert(ed, 2, 0xEE), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(chunks_of(b), 3);
  EXPECT_EQ(cursor_addr(w1), 24u);
  EXPECT_EQ(cursor_addr(w2), 26u);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 24);
  EXPECT_EQ(mark_addr(w2), 28u);
  EXPECT_EQ(top_addr(w2), 20u);
}

TEST_F(LineEditTest, HugeInsertsAreSpreadOverChunks) {
  ed.store.insert_slack = 4096;
  Buffer* b = make_buffer("a", 30, 10);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 15);
  put_cursor(w2, 17);
  std::vector<uint8_t> data(70000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + 3);
  ASSERT_EQ(line_insert_bytes(ed, data.data(), 70000), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  std::vector<uint8_t> want = counting(30);
  want.insert(want.begin() + 15, data.begin(), data.end());
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(cursor_addr(w1), 15u + 70000);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 17);

  ASSERT_EQ(line_insert(ed, 65535, 0x5A), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  want.insert(want.begin() + 15 + 70000, 65535, 0x5A);
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(cursor_addr(w1), 15u + 70000 + 65535);
  EXPECT_EQ(byte_at(w1->w_curline, w1->w_curoff), 15);
  for (const Line* p = b->b_header->l_next; p != b->b_header; p = p->l_next) {
    EXPECT_LE(p->l_size, 0xFFFE);
  }
}

TEST_F(LineEditTest, HugeInsertIntoEmptyBuffer) {
  ed.store.insert_slack = 4096;
  Buffer* b = make_buffer("e", 0, 8);
  Window* w = only_window(b);
  ASSERT_EQ(line_insert(ed, 65535, 0x5A), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), std::vector<uint8_t>(65535, 0x5A));
  EXPECT_GT(chunks_of(b), 1);
  EXPECT_EQ(cursor_addr(w), 65535u);
  ASSERT_EQ(line_insert(ed, 1, 0x01), TRUE);  // the last chunk has room left
  EXPECT_EQ(buffer_end(b), 65536u);
  EXPECT_EQ(check_invariants(ed), "");
}

// ---- delete ----------------------------------------------------------------

TEST_F(LineEditTest, DeleteWithSaveHandsTheChunksOverInOrder) {
  save_init(ed);
  Buffer* b = make_buffer("a", 32, 8);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 6);   // two bytes before the end of the first chunk
  put_cursor(w2, 13);  // two bytes after the range [6, 11)
  ASSERT_EQ(line_delete(ed, 5, true), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  std::vector<uint8_t> want = counting(32);
  want.erase(want.begin() + 6, want.begin() + 11);
  EXPECT_EQ(contents(b), want);
  const Buffer* save = ed.store.save_buffer;
  ASSERT_EQ(chunks_of(save), 2);
  EXPECT_EQ(chunk_at(save, 0)->l_used, 2);
  EXPECT_EQ(chunk_at(save, 1)->l_used, 3);
  EXPECT_EQ(contents(save), (std::vector<uint8_t>{6, 7, 8, 9, 10}));
  EXPECT_EQ(cursor_addr(w1), 6u);
  EXPECT_EQ(cursor_addr(w2), 8u);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 13);
}

TEST_F(LineEditTest, DeleteInOneChunkWithSaveAppendsTheBytes) {
  save_init(ed);
  Buffer* b = make_buffer("a", 16, 8);
  Window* w = only_window(b);
  put_cursor(w, 2);
  ASSERT_EQ(line_delete(ed, 3, true), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(ed.store.save_buffer), (std::vector<uint8_t>{2, 3, 4}));
  EXPECT_EQ(chunk_at(b, 0)->l_used, 5);
  EXPECT_EQ(line_addr(chunk_at(b, 1)), 5u);
  EXPECT_EQ(byte_at(w->w_curline, w->w_curoff), 5);
}

// Where the other window's mark goes when `count` bytes go at `start` in a
// 32-byte buffer of 8-byte chunks; its cursor, before the range, stays.
struct MarkCase {
  uint32_t start, count, mark, want;
};

class DeleteMarkTest : public LineEditTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(DeleteMarkTest, MarkFollowsItsByteOrGoesToTheDeletionPoint) {
  const MarkCase c = GetParam();
  Buffer* b = make_buffer("a", 32, 8);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, c.start);
  put_cursor(w2, 1);
  put_mark(w2, c.mark);
  const bool survives = c.mark >= c.start + c.count && c.mark < 32;
  ASSERT_EQ(line_delete(ed, c.count, false), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(mark_addr(w2), c.want);
  if (survives) {
    EXPECT_EQ(byte_at(w2->w_markline, w2->w_markoff), c.mark);
  }
  EXPECT_EQ(cursor_addr(w2), std::min<uint32_t>(1, c.start));  // not moved by the mark rule
  EXPECT_EQ(cursor_addr(w1), c.start);
  std::vector<uint8_t> want = counting(32);
  want.erase(want.begin() + c.start, want.begin() + c.start + c.count);
  EXPECT_EQ(contents(b), want);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteMarkTest,
    ::testing::Values(MarkCase{5, 6, 3, 3},     // before the range
                      MarkCase{5, 6, 5, 5},     // at the deletion point
                      MarkCase{5, 6, 9, 5},     // inside, in a later chunk
                      MarkCase{5, 6, 11, 5},    // just after
                      MarkCase{5, 6, 20, 14},   // further on
                      MarkCase{1, 2, 6, 4},     // within one chunk
                      MarkCase{8, 16, 27, 11},  // whole chunks from a boundary
                      MarkCase{8, 16, 12, 8},
                      MarkCase{3, 29, 32, 3},   // to the end: the end follows
                      MarkCase{0, 32, 20, 0})); // everything

TEST_F(LineEditTest, DeleteAtTheEndChangesNothing) {
  Buffer* b = make_buffer("a", 10, 4);
  Window* w = only_window(b);
  put_cursor(w, 10);
  ASSERT_EQ(line_delete(ed, 3, false), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), counting(10));
  EXPECT_EQ(chunks_of(b), 3);
  EXPECT_EQ(cursor_addr(w), 10u);
  EXPECT_EQ(b->b_flags & BF_CHANGED, 0);  // the buffer is what it was
}

TEST_F(LineEditTest, DeleteCountBeyondTheEndStopsThere) {
  Buffer* b = make_buffer("a", 20, 8);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 5);
  put_cursor(w2, 18);
  put_top(w2, 16);
  ASSERT_EQ(line_delete(ed, 1000, false), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), counting(5));
  EXPECT_EQ(cursor_addr(w1), 5u);
  EXPECT_EQ(cursor_addr(w2), 5u);
  EXPECT_LE(top_addr(w2), 5u);
}

// A top after the range keeps its byte; the cursor there stays in view.
TEST_F(LineEditTest, DeleteKeepsAnotherWindowsTopOnItsByte) {
  Buffer* b = make_buffer("a", 80, 8);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 8);
  put_top(w2, 32);
  put_cursor(w2, 60);
  ASSERT_EQ(line_delete(ed, 16, false), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(top_addr(w2), 16u);
  EXPECT_EQ(byte_at(w2->w_topline, w2->w_topoff), 32);
  EXPECT_EQ(cursor_addr(w2), 44u);
}

// The list is built again once the command is done (the command loop runs
// list_refresh_stale), never in the middle of the change.
TEST_F(LineEditTest, DeleteLeavesAShownBufferListToBeBuiltAfterTheCommand) {
  Buffer* b = make_buffer("a", 10, 4);
  Buffer* list = buffer_create(ed, "");
  ed.store.list_buffer = list;
  add_window(b, format_hex_bytes(), 0, 11);
  add_window(list, format_hex_bytes(), 12, ed.term.screen_rows - 14);
  list->b_type = BT_HELP;  // a help listing there is left alone
  ASSERT_EQ(line_delete(ed, 1, false), TRUE);
  list_refresh_stale(ed);
  EXPECT_TRUE(contents(list).empty());
  list->b_type = BT_LIST;
  ASSERT_EQ(line_delete(ed, 1, false), TRUE);
  EXPECT_TRUE(contents(list).empty()) << "the list was built in the middle of the change";
  list_refresh_stale(ed);
  const std::vector<uint8_t> rows = contents(list);
  const std::string row = list_row(b);  // now 8 bytes long
  EXPECT_NE(std::string(rows.begin(), rows.end()).find(row), std::string::npos) << row;
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(LineEditTest, MarkChangedFlagsTheWindowsOfTheCurrentBuffer) {
  Buffer* a = make_buffer("a", 4, 4);
  Buffer* other = make_buffer("other", 4, 4);
  Window* w1 = add_window(a, format_hex_bytes(), 0, 11);
  Window* w2 = add_window(other, format_hex_bytes(), 12, 11);

  mark_changed(ed, WF_EDIT);
  EXPECT_EQ(w1->w_flags, WF_EDIT | WF_MODE);  // first change: the mode line shows "*"
  EXPECT_EQ(w2->w_flags, 0);
  EXPECT_TRUE(a->b_flags & BF_CHANGED);
  w1->w_flags = 0;
  mark_changed(ed, WF_ROW);
  EXPECT_EQ(w1->w_flags, WF_ROW);

  // Shown twice: every window on the buffer is redrawn whole.
  w2->w_buffer = a;
  ++a->b_windows;
  --other->b_windows;
  w1->w_flags = 0;
  mark_changed(ed, WF_ROW);
  EXPECT_EQ(w1->w_flags, WF_HARD);
  EXPECT_EQ(w2->w_flags, WF_HARD);
}

// ---- size lock, overwrite, replace -----------------------------------------

TEST_F(LineEditTest, SizeLockRefusesInsertAndDelete) {
  Buffer* b = make_buffer("a", 10, 4);
  Window* w = only_window(b);
  put_cursor(w, 3);
  b->b_flags |= BF_SIZELOCK;
  EXPECT_EQ(line_insert(ed, 2, 0xEE), FALSE);
  EXPECT_EQ(echo_text(), "ERROR: This is size locked, cannot insert.");
  const uint8_t data[2] = {1, 2};
  EXPECT_EQ(line_insert_bytes(ed, data, 2), FALSE);
  EXPECT_EQ(echo_text(), "ERROR: This is size locked, cannot insert.");
  EXPECT_EQ(line_delete(ed, 2, false), FALSE);
  EXPECT_EQ(echo_text(), "ERROR: This is size locked, cannot delete.");
  EXPECT_EQ(contents(b), counting(10));
  EXPECT_EQ(b->b_flags & BF_CHANGED, 0);
  EXPECT_EQ(cursor_addr(w), 3u);
}

TEST_F(LineEditTest, OverwriteStoresAcrossChunksAndStopsAtTheEnd) {
  Buffer* b = make_buffer("a", 6, 4);
  Window* w = only_window(b);
  put_cursor(w, 3);
  line_overwrite(ed, 5, 0xEE);  // only three bytes exist from the cursor
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), (std::vector<uint8_t>{0, 1, 2, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(cursor_addr(w), 6u);
}

// Replacing len bytes at address 2 of a 16-byte buffer (4-byte chunks) by
// three bytes under a mask: 1 bits keep the bit of the byte at the same place,
// and the size changes after the shorter of match and replacement.
TEST_F(LineEditTest, ReplaceResizesThenMergesUnderTheMask) {
  Line* R = line_alloc(ed, nullptr, 3);
  Line* M = line_alloc(ed, nullptr, 3);
  const uint8_t r[3] = {0xF0, 0x0F, 0xAA};
  const uint8_t m[3] = {0x0F, 0x00, 0xFF};
  std::copy(r, r + 3, R->l_data);
  std::copy(m, m + 3, M->l_data);
  R->l_used = M->l_used = 3;
  struct Case {
    uint16_t len;
    std::vector<uint8_t> old;  // the three bytes under the replacement after resizing
    uint8_t rest;              // first byte after it
  };
  const Case cases[] = {{3, {2, 3, 4}, 5}, {5, {2, 3, 4}, 7}, {1, {2, 0x20, 0x20}, 3}};
  Window* w = nullptr;
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    const std::string name = "r" + std::to_string(round++);
    Buffer* b = make_buffer(name, 16, 4);
    if (w == nullptr) {
      w = only_window(b);
    } else {
      ASSERT_EQ(use_buffer(ed, name), TRUE);
    }
    put_cursor(w, 2);
    ASSERT_EQ(line_replace(ed, c.len, R, M), TRUE);
    EXPECT_EQ(check_invariants(ed), "");
    std::vector<uint8_t> want = {0, 1};
    for (int i = 0; i < 3; ++i) want.push_back(static_cast<uint8_t>((r[i] & ~m[i]) | (c.old[i] & m[i])));
    for (int v = c.rest; v < 16; ++v) want.push_back(static_cast<uint8_t>(v));
    EXPECT_EQ(contents(b), want);
    EXPECT_EQ(cursor_addr(w), 2u);
  }
  // Under the size lock a replacement of another length is refused whole.
  w->w_buffer->b_flags |= BF_SIZELOCK;
  const std::vector<uint8_t> before = contents(w->w_buffer);
  put_cursor(w, 2);
  EXPECT_EQ(line_replace(ed, 5, R, M), FALSE);
  EXPECT_EQ(contents(w->w_buffer), before);
  line_release(R);
  line_release(M);
}

// ---- base address ----------------------------------------------------------

TEST_F(LineEditTest, BaseAddressSurvivesEdits) {
  Buffer* b = make_buffer("a", 24, 8, 0x1000);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 0x1002);
  put_cursor(w2, 0x1010);
  ASSERT_EQ(line_delete(ed, 3, false), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(line_addr(chunk_at(b, 0)), 0x1000u);
  EXPECT_EQ(cursor_addr(w1), 0x1002u);
  EXPECT_EQ(cursor_addr(w2), 0x100Du);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 0x10);
  EXPECT_EQ(buffer_end(b), 0x1000u + 21);

  put_cursor(w1, 0x1000);
  ASSERT_EQ(line_delete(ed, 21, false), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(b->b_header->l_next, b->b_header);
  EXPECT_EQ(cursor_addr(w1), 0x1000u);
  EXPECT_EQ(cursor_addr(w2), 0x1000u);

  ASSERT_EQ(line_insert(ed, 2, 7), TRUE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(line_addr(chunk_at(b, 0)), 0x1000u);
  EXPECT_EQ(cursor_addr(w1), 0x1002u);
  EXPECT_EQ(cursor_addr(w2), 0x1000u);
}

// ---- block insert against single-byte inserts ------------------------------

// The same bytes go into buffer X at once and into buffer Y one at a time.
// Each buffer has two windows: the inserting one and another with its cursor,
// mark and top at given addresses.
struct BulkCase {
  const char* name;
  uint32_t size, at, cursor, mark, top;
  uint16_t chunk;
  uint32_t n;
};

class InsertBytesTest : public LineEditTest, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(InsertBytesTest, BatchedRunsMatchSingleByteInserts) {
  const BulkCase c = GetParam();
  ed.store.read_chunk_size = 4;
  Buffer* x = make_buffer("x", c.size, c.chunk);
  Buffer* y = make_buffer("y", c.size, c.chunk);
  Window* wx = add_window(x, format_hex_bytes(), 0, 5);
  Window* ox = add_window(x, format_hex_bytes(), 6, 5);
  Window* wy = add_window(y, format_hex_bytes(), 12, 5);
  Window* oy = add_window(y, format_hex_bytes(), 18, ed.term.screen_rows - 20);
  for (Window* o : {ox, oy}) {
    put_cursor(o, c.cursor);
    put_mark(o, c.mark);
    put_top(o, c.top);
  }
  put_cursor(wx, c.at);
  put_cursor(wy, c.at);
  std::vector<uint8_t> data(c.n);
  std::iota(data.begin(), data.end(), uint8_t{0xA0});

  // In runs of three, then byte by byte in the other buffer.
  for (uint32_t i = 0; i < c.n; i += 3) {
    ASSERT_EQ(line_insert_bytes(ed, data.data() + i, std::min<uint32_t>(3, c.n - i)), TRUE);
  }
  EXPECT_EQ(check_invariants(ed), "");
  ed.store.current_window = wy;
  ed.store.current_buffer = y;
  for (uint8_t byte : data) ASSERT_EQ(line_insert(ed, 1, byte), TRUE);
  EXPECT_EQ(check_invariants(ed), "");

  std::vector<uint8_t> want = counting(c.size);
  want.insert(want.begin() + c.at, data.begin(), data.end());
  EXPECT_EQ(contents(x), want);
  EXPECT_EQ(contents(y), want);
  EXPECT_EQ(cursor_addr(wx), c.at + c.n);
  EXPECT_EQ(cursor_addr(wx), cursor_addr(wy));
  EXPECT_EQ(cursor_addr(ox), cursor_addr(oy));
  EXPECT_EQ(mark_addr(ox), mark_addr(oy));
  EXPECT_EQ(top_addr(ox), top_addr(oy));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertBytesTest,
    ::testing::Values(
        BulkCase{"EmptyBuffer", 0, 0, 0, 0, 0, 8, 11},
        BulkCase{"MiddleOfFullChunk", 24, 10, 10, 13, 8, 8, 11},
        BulkCase{"StartOfChunk", 24, 8, 8, 9, 0, 8, 11},
        BulkCase{"EndOfFullBuffer", 24, 24, 24, 23, 16, 8, 11},
        BulkCase{"ChunkWithRoom", 20, 17, 17, 19, 16, 8, 2},
        BulkCase{"NotQuiteFitting", 20, 17, 18, 20, 0, 8, 7}),
    [](const ::testing::TestParamInfo<BulkCase>& param) { return param.param.name; });

// ---- running out of memory -------------------------------------------------

TEST_F(LineEditTest, FailedSplitLeavesTheBufferAsItWas) {
  Buffer* b = make_buffer("a", 16, 8);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 3);
  put_cursor(w2, 5);
  check_on_redraw();
  machine.push_bytes("\x07");  // the allocation message waits for Ctl-G
  ed.store.alloc_budget = 0;
  EXPECT_EQ(line_insert(ed, 1, 0xEE), FALSE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), counting(16));
  EXPECT_EQ(chunks_of(b), 2);
  EXPECT_EQ(b->b_flags & BF_CHANGED, 0);  // the buffer is what it was
  EXPECT_NE(b->b_flags & BF_TRUNCATED, 0);
  EXPECT_EQ(cursor_addr(w1), 3u);
  EXPECT_EQ(cursor_addr(w2), 5u);
}

TEST_F(LineEditTest, BlockInsertOutOfMemoryKeepsWhatFoundRoom) {
  ed.store.read_chunk_size = 4;
  Buffer* b = make_buffer("a", 20, 10);
  auto [w1, w2] = two_windows(b);
  put_cursor(w1, 5);
  put_cursor(w2, 7);
  std::vector<uint8_t> data(20);
  std::iota(data.begin(), data.end(), uint8_t{0xA0});
  check_on_redraw();

  machine.push_bytes("\x07");
  ed.store.alloc_budget = 0;  // not even the tail's chunk: nothing happens
  EXPECT_EQ(line_insert_bytes(ed, data.data(), 20), FALSE);
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(contents(b), counting(20));
  EXPECT_EQ(cursor_addr(w1), 5u);

  // The tail's chunk and one 4-byte chunk: 5 bytes fill the cursor chunk's
  // room, 4 more go into the new chunk.
  machine.push_bytes("\x07");
  ed.store.alloc_budget = 2;
  EXPECT_EQ(line_insert_bytes(ed, data.data(), 20), FALSE);
  EXPECT_EQ(check_invariants(ed), "");
  std::vector<uint8_t> want = counting(20);
  want.insert(want.begin() + 5, data.begin(), data.begin() + 9);
  EXPECT_EQ(contents(b), want);
  EXPECT_EQ(cursor_addr(w1), 14u);
  EXPECT_EQ(byte_at(w1->w_curline, w1->w_curoff), 5);
  EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 7);
  EXPECT_NE(w1->w_flags & WF_HARD, 0);  // flagged again after the failure's redraw
}

TEST_F(LineEditTest, DeleteOutOfMemoryRemovesNothing) {
  save_init(ed);
  Buffer* b = make_buffer("a", 32, 8);
  auto [w1, w2] = two_windows(b);
  put_cursor(w2, 20);
  put_mark(w2, 12);
  check_on_redraw();
  // Across chunks: the first split (end of the range) or the second (at the
  // cursor) fails; within a chunk the save buffer cannot grow.
  const struct {
    uint32_t at, count;
    long budget;
    bool save;
  } rounds[] = {{6, 12, 0, false}, {6, 12, 1, true}, {1, 3, 0, true}};
  for (const auto& r : rounds) {
    SCOPED_TRACE(r.budget);
    put_cursor(w1, r.at);
    machine.push_bytes("\x07");
    ed.store.alloc_budget = r.budget;
    EXPECT_EQ(line_delete(ed, r.count, r.save), FALSE);
    ed.store.alloc_budget = -1;
    EXPECT_EQ(check_invariants(ed), "");
    EXPECT_EQ(contents(b), counting(32));
    EXPECT_EQ(contents(ed.store.save_buffer), std::vector<uint8_t>{});
    EXPECT_EQ(cursor_addr(w1), r.at);
    EXPECT_EQ(byte_at(w2->w_curline, w2->w_curoff), 20);
    EXPECT_EQ(mark_addr(w2), 12u);
  }
  put_cursor(w1, 6);
  ASSERT_EQ(line_delete(ed, 12, true), TRUE);
  EXPECT_EQ(cursor_addr(w2), 8u);
  EXPECT_EQ(mark_addr(w2), 6u);
  EXPECT_EQ(check_invariants(ed), "");
}

}  // namespace
}  // namespace zimb::test

namespace zimb::test {
namespace {

TEST_F(LineEditTest, AddressesReadRightAfterAnInsertAreUpToDate) {
  Buffer* b = make_buffer("a", 24, 8);
  Window* w = only_window(b);
  put_cursor(w, 4);
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(line_insert_bytes(ed, data, 5), TRUE);
  EXPECT_TRUE(movepos(w, 0, POS_CURSOR, Move::BY, Fit::EXACT));
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(cursor_addr(w), 9u);
}

// Inserts that alternate between two buffers leave both numbered right.
TEST_F(LineEditTest, InsertsIntoTwoBuffersNumberBoth) {
  Buffer* a = make_buffer("a", 24, 8);
  Buffer* b = make_buffer("b", 24, 8);
  Window* wa = add_window(a, format_hex_bytes(), 0, 10);
  Window* wb = add_window(b, format_hex_bytes(), 11, 12);
  const uint8_t data[20] = {};
  for (Window* w : {wa, wb}) {
    ed.store.current_window = w;
    ed.store.current_buffer = w->w_buffer;
    put_cursor(w, 4);
    ASSERT_EQ(line_insert_bytes(ed, data, 20), TRUE);
  }
  EXPECT_EQ(check_invariants(ed), "");
  EXPECT_EQ(buffer_end(a), 44u);
  EXPECT_EQ(buffer_end(b), 44u);
}

}  // namespace
}  // namespace zimb::test
