// Buffers and windows: creation and lookup order, the save buffer's place,
// switching buffers with the cursor and mark handed over both ways, the list
// buffer's rows, numbered names, clearing and freeing.
#include "store/buffer.h"

#include <string>

#include "store/position.h"
#include "store_fixture.h"

namespace zimb::test {
namespace {

using BufferTest = StoreTest;

// buffer_create only builds a buffer; buffer_find with true as its last argument also puts it at
// the head of the list.
TEST_F(BufferTest, CreateGivesAnEmptyUnlinkedBuffer) {
  Buffer* b = buffer_create(ed, "scratch");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(ed.store.buffer_list, nullptr);
  EXPECT_EQ(b->b_type, BT_FILE);
  EXPECT_EQ(b->b_bname, "scratch");
  EXPECT_TRUE(b->b_fname.empty());
  // With no text the ring is the header alone, linked to itself both ways. The cursor rests on it,
  // while an unset mark is null.
  Line* h = b->b_header;
  EXPECT_EQ(h->l_next, h);
  EXPECT_EQ(h->l_prev, h);
  EXPECT_EQ(h->l_size, 0);
  EXPECT_EQ(b->b_curline, h);
  EXPECT_EQ(b->b_markline, nullptr);
  EXPECT_EQ(buffer_end(b), 0u);
  buffer_free(ed, b);  // not in the list: only freed
}

// New buffers go in at the head, but save_init puts its buffer behind main. The list ends up as
// newer, older, main, save.
TEST_F(BufferTest, FindReturnsTheNewestAndSaveBufferStaysLast) {
  Buffer* main = buffer_find(ed, "main", true);
  save_init(ed);
  Buffer* save = ed.store.save_buffer;
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->b_bname, "save-buffer");
  EXPECT_EQ(save->b_type, BT_SAVE);
  EXPECT_EQ(save->b_flags, BF_READONLY);

  Buffer* older = buffer_find(ed, "x", true);
  Buffer* newer = buffer_find(ed, "y", true);
  newer->b_bname = "x";  // names need not be unique
  EXPECT_EQ(ed.store.buffer_list, newer);
  EXPECT_EQ(newer->b_next, older);
  EXPECT_EQ(older->b_next, main);
  EXPECT_EQ(main->b_next, save);
  EXPECT_EQ(save->b_next, nullptr);
  // The search starts at the head, so of two buffers named x the one made last wins. The old name
  // y is gone at once, since the lookup reads b_bname itself.
  EXPECT_EQ(buffer_find(ed, "x", false), newer);
  EXPECT_EQ(buffer_find(ed, "X", false), nullptr);  // case matters
  EXPECT_EQ(buffer_find(ed, "y", false), nullptr);
  EXPECT_EQ(check_invariants(ed), "");
}

// The name is # and n + 1 in lower-case hexadecimal without padding: 8 gives 9, 9 gives 10,
// written a, and 15 gives 16, written 10.
TEST_F(BufferTest, NumberedNames) {
  const std::pair<int, const char*> cases[] = {
      {0, "#1"}, {8, "#9"}, {9, "#a"}, {14, "#f"}, {15, "#10"}, {254, "#ff"}};
  for (const auto& [n, want] : cases) EXPECT_EQ(numbered_name(n), want) << n;
}

TEST_F(BufferTest, AnyChanged) {
  buffer_find(ed, "a", true);
  Buffer* b = buffer_find(ed, "b", true);
  EXPECT_EQ(any_changed(ed), FALSE);
  b->b_flags = BF_CHANGED;
  EXPECT_EQ(any_changed(ed), TRUE);
}

// Two buffers in 4-byte chunks; the window on "a" has its cursor, unit
// position and mark away from the start.
class SwitchTest : public StoreTest {
 protected:
  // These initializers run in order before SetUp. Buffer b is made last and so heads the list, and
  // w1 opens on a.
  Buffer* a = make_buffer("a", 40, 4);
  Buffer* b = make_buffer("b", 40, 4);
  Window* w1 = only_window(a);

  void SetUp() override {
    // In 4-byte chunks the cursor in w1 is at 3 * 4 + 1 = 13, and the one stored in b at 5 * 4 + 3
    // = 23.
    w1->w_curline = chunk_at(a, 3);
    w1->w_curoff = 1;
    w1->w_unitpos = 1;
    w1->w_markline = chunk_at(a, 1);
    w1->w_markoff = 2;
    b->b_curline = chunk_at(b, 5);
    b->b_curoff = 3;
    b->b_unitpos = 1;
    b->b_markline = chunk_at(b, 2);
    b->b_markoff = 0;
  }
};

// Leaving a takes its window count to 0, so the window's cursor and mark are stored in a for
// later. Entering b, which no window shows, loads what b had stored.
TEST_F(SwitchTest, ToAnUnshownBufferSavesAndRestores) {
  ASSERT_EQ(use_buffer(ed, "b"), TRUE);
  EXPECT_EQ(ed.store.current_buffer, b);
  EXPECT_EQ(w1->w_buffer, b);
  EXPECT_EQ(a->b_windows, 0);
  EXPECT_EQ(b->b_windows, 1);
  // What "a" keeps for the next visit.
  EXPECT_EQ(a->b_curline, chunk_at(a, 3));
  EXPECT_EQ(a->b_curoff, 1);
  EXPECT_EQ(a->b_unitpos, 1);
  EXPECT_EQ(a->b_markline, chunk_at(a, 1));
  EXPECT_EQ(a->b_markoff, 2);
  // What "b" had kept; typing starts on the unit's first character.
  EXPECT_EQ(cursor_addr(w1), 23u);
  EXPECT_EQ(w1->w_unitpos, 0);
  EXPECT_EQ(w1->w_markline, chunk_at(b, 2));
  EXPECT_EQ(w1->w_flags & (WF_FRAMED | WF_HARD | WF_MODE), WF_FRAMED | WF_HARD | WF_MODE);
  EXPECT_EQ(top_addr(w1), 0u);  // the top starts on the header; the cursor is in view
  EXPECT_EQ(check_invariants(ed), "");

  ASSERT_EQ(use_buffer(ed, "a"), TRUE);
  EXPECT_EQ(cursor_addr(w1), 13u);
  EXPECT_EQ(w1->w_markline, chunk_at(a, 1));
  EXPECT_EQ(w1->w_markoff, 2);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(SwitchTest, ToABufferShownElsewhereCopiesThatWindow) {
  // w1 gives up rows so that two windows fit: rows 0 to 10, one row between, then w2 from row 12.
  w1->w_rows = 11;
  Window* w2 = add_window(b, format_hex_bytes(), 12, 11);
  w2->w_curline = chunk_at(b, 7);
  w2->w_curoff = 2;
  w2->w_unitpos = 3;
  w2->w_markline = chunk_at(b, 9);
  w2->w_markoff = 3;
  // The live position in w2 wins over the one stored in b, chunk 5, offset 3. The unit position is
  // copied too, where loading from an unshown buffer resets it to 0.
  ASSERT_EQ(use_buffer(ed, "b"), TRUE);
  EXPECT_EQ(b->b_windows, 2);
  EXPECT_EQ(w1->w_curline, w2->w_curline);
  EXPECT_EQ(w1->w_curoff, 2);
  EXPECT_EQ(w1->w_unitpos, 3);
  EXPECT_EQ(w1->w_markline, w2->w_markline);
  EXPECT_EQ(w1->w_markoff, 3);
  EXPECT_EQ(a->b_curline, chunk_at(a, 3));  // "a" lost its only window
  EXPECT_EQ(check_invariants(ed), "");

  // Leaving "b" while w2 still shows it saves nothing into "b".
  Line* kept = b->b_curline;
  // Putting w1 on chunk 0, away from the stored chunk 5, would make an unwanted save show.
  w1->w_curline = chunk_at(b, 0);
  ASSERT_EQ(use_buffer(ed, "a"), TRUE);
  EXPECT_EQ(b->b_windows, 1);
  EXPECT_EQ(b->b_curline, kept);
  EXPECT_EQ(b->b_curoff, 3);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(SwitchTest, CreatesAMissingBufferAtTheHead) {
  ASSERT_EQ(use_buffer(ed, "new"), TRUE);
  Buffer* fresh = ed.store.buffer_list;
  EXPECT_EQ(fresh->b_bname, "new");
  EXPECT_EQ(w1->w_buffer, fresh);
  EXPECT_EQ(w1->w_curline, fresh->b_header);
  EXPECT_EQ(w1->w_markline, nullptr);
  EXPECT_EQ(check_invariants(ed), "");
}

// Display hooks that leave a trace of their order in w_swap.
Result fake_display_bytes(Editor& e, int16_t, int64_t, KeyCode) {
  Window* w = e.store.current_window;
  w->w_swap = static_cast<uint8_t>(w->w_swap * 10 + 1);
  return TRUE;
}
Result fake_display_hex(Editor& e, int16_t, int64_t, KeyCode) {
  Window* w = e.store.current_window;
  w->w_swap = static_cast<uint8_t>(w->w_swap * 10 + 2);
  w->w_format = format_hex_bytes();
  return TRUE;
}

// The list buffer isn't in buffer_list, so use_buffer has to reach it through its reserved name.
// Its windows are counted in b_windows all the same.
TEST_F(SwitchTest, IntoAndOutOfTheListBuffer) {
  ed.store.list_buffer = buffer_create(ed, "");
  ASSERT_EQ(list_addrow(ed, "row one"), TRUE);
  ASSERT_EQ(use_buffer(ed, LIST_BUFFER_NAME), TRUE);
  EXPECT_EQ(ed.store.current_buffer, ed.store.list_buffer);
  EXPECT_EQ(ed.store.list_buffer->b_windows, 1);
  EXPECT_EQ(check_invariants(ed), "");

  // Leaving it while the window shows text: hexadecimal bytes, unshifted.
  w1->w_format = format_text();
  w1->w_shift = 3;
  ASSERT_EQ(use_buffer(ed, "b"), TRUE);
  EXPECT_EQ(w1->w_format, format_hex_bytes());
  EXPECT_EQ(w1->w_shift, 0);
  EXPECT_EQ(ed.store.list_buffer->b_windows, 0);

  // With the display commands hooked in, they run: bytes first, then hex.
  ed.hooks.display_bytes = fake_display_bytes;
  ed.hooks.display_hex = fake_display_hex;
  ASSERT_EQ(use_buffer(ed, LIST_BUFFER_NAME), TRUE);
  w1->w_format = format_text();
  w1->w_swap = 0;
  ASSERT_EQ(use_buffer(ed, "a"), TRUE);
  EXPECT_EQ(w1->w_swap, 12);
  EXPECT_EQ(check_invariants(ed), "");
}

// Each row becomes one chunk of exactly 128 bytes, filled up with spaces, so row i starts at 128 *
// i: 0, 128 and 256 here.
TEST_F(BufferTest, ListRowsAre128PaddedBytes) {
  ed.store.list_buffer = buffer_create(ed, "");
  Buffer* list = ed.store.list_buffer;
  ASSERT_EQ(list_addrow(ed, "first"), TRUE);
  ASSERT_EQ(list_addrow(ed, ""), TRUE);
  ASSERT_EQ(list_addrow(ed, std::string(200, 'x')), TRUE);  // cut at 128
  EXPECT_EQ(buffer_end(list), 3u * 128u);
  EXPECT_EQ(list->b_curline, chunk_at(list, 0));  // the first row, and it stays
  Line* first = chunk_at(list, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first->l_data), 128),
            "first" + std::string(123, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(chunk_at(list, 1)->l_data), 128),
            std::string(128, ' '));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(chunk_at(list, 2)->l_data), 128),
            std::string(128, 'x'));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chunk_at(list, i)->l_used, 128);
    EXPECT_EQ(line_addr(chunk_at(list, i)), 128u * static_cast<uint32_t>(i));
  }
  EXPECT_EQ(check_invariants(ed), "");
}

// Clearing removes the chunks, so the window's cursor, mark and top must move to the header or
// they would point at freed lines. The buffer's own mark becomes null instead.
TEST_F(BufferTest, ClearEmptiesTheRingAndPutsWindowsOnTheHeader) {
  Buffer* a = make_buffer("a", 30, 4);
  Window* w = only_window(a);
  w->w_curline = chunk_at(a, 4);
  w->w_markline = chunk_at(a, 2);
  w->w_topline = chunk_at(a, 1);
  a->b_flags = BF_BACKUP | BF_READONLY;
  ASSERT_EQ(buffer_clear(ed, a), TRUE);
  EXPECT_EQ(a->b_flags, BF_BACKUP | BF_READONLY);
  EXPECT_EQ(a->b_header->l_next, a->b_header);
  EXPECT_EQ(w->w_curline, a->b_header);
  EXPECT_EQ(w->w_markline, a->b_header);
  EXPECT_EQ(w->w_topline, a->b_header);
  EXPECT_EQ(a->b_curline, a->b_header);
  EXPECT_EQ(a->b_markline, nullptr);
  EXPECT_EQ(check_invariants(ed), "");
}

TEST_F(BufferTest, WindowCreateIsZeroed) {
  Window* w = window_create(ed);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->w_next, nullptr);
  EXPECT_EQ(w->w_buffer, nullptr);
  EXPECT_EQ(w->w_rows, 0);
  EXPECT_EQ(w->w_format, nullptr);
  delete w;
}

// Freeing b, the head, must move buffer_list on to a. The final call must also reach the list
// buffer, which hangs outside the list.
TEST_F(BufferTest, FreeUnlinksOneBufferAndFreeAllTheRest) {
  Buffer* a = make_buffer("a", 30, 4);
  Buffer* b = make_buffer("b", 30, 4);
  save_init(ed);
  ed.store.list_buffer = buffer_create(ed, "");
  ASSERT_EQ(list_addrow(ed, "row"), TRUE);
  only_window(a);
  buffer_free(ed, b);
  EXPECT_EQ(ed.store.buffer_list, a);
  EXPECT_EQ(a->b_next, ed.store.save_buffer);
  EXPECT_EQ(check_invariants(ed), "");
  store_free_all(ed);  // the sanitizer build reports anything left behind
  EXPECT_EQ(ed.store.buffer_list, nullptr);
  EXPECT_EQ(ed.store.window_list, nullptr);
  EXPECT_EQ(ed.store.list_buffer, nullptr);
  EXPECT_EQ(ed.store.save_buffer, nullptr);
}

// Allocation failures: each is shown with a pause and leaves the store as it was.

TEST_F(BufferTest, CreateFailuresLeaveTheListAlone) {
  // main is made before a budget is set, since the budget counts the allocations that may still
  // succeed.
  Buffer* main = buffer_find(ed, "main", true);
  const std::pair<long, const char*> cases[] = {
      {0, "ERROR: Cannot allocate BUFFER block  Hit Ctl-G to continue"},
      {1, "ERROR: Cannot allocate 0 bytes for a line  Hit Ctl-G to continue"},  // the header
  };
  // With 0 the buffer block fails; with 1 it succeeds and the header line fails, asking for 0
  // bytes because a header has no room for text.
  for (const auto& [budget, message] : cases) {
    SCOPED_TRACE(budget);
    ed.store.alloc_budget = budget;
    // The error waits for Ctl-G, so the key has to be queued before the call; keys_left at 0 shows
    // it was taken.
    machine.push_bytes("\x07");
    EXPECT_EQ(buffer_find(ed, "new", true), nullptr);
    EXPECT_EQ(echo_line(), message);
    EXPECT_EQ(machine.keys_left(), 0u);
    EXPECT_EQ(ed.store.buffer_list, main);
    EXPECT_EQ(main->b_next, nullptr);
  }
}

TEST_F(BufferTest, WindowCreateFailure) {
  ed.store.alloc_budget = 0;
  machine.push_bytes("\x07");
  EXPECT_EQ(window_create(ed), nullptr);
  EXPECT_EQ(echo_line(), "ERROR: Cannot allocate WINDOW block  Hit Ctl-G to continue");
  EXPECT_EQ(machine.keys_left(), 0u);
}

TEST_F(BufferTest, ListRowFailureAddsNothing) {
  ed.store.list_buffer = buffer_create(ed, "");
  Buffer* list = ed.store.list_buffer;
  ed.store.alloc_budget = 0;
  machine.push_bytes("\x07");
  EXPECT_EQ(list_addrow(ed, "row"), FALSE);
  EXPECT_EQ(list->b_header->l_next, list->b_header);
  EXPECT_EQ(list->b_curline, list->b_header);
  EXPECT_EQ(check_invariants(ed), "");
}

// The switch needs a new buffer and can't get one, so nothing may be half done: w1 stays counted
// in a and keeps its cursor, mark and flags.
TEST_F(SwitchTest, FailureLeavesTheWindowAsItWas) {
  const Window before = *w1;
  ed.store.alloc_budget = 0;
  machine.push_bytes("\x07");
  EXPECT_EQ(use_buffer(ed, "new"), FALSE);
  EXPECT_EQ(w1->w_buffer, a);
  EXPECT_EQ(w1->w_curline, before.w_curline);
  EXPECT_EQ(w1->w_markline, before.w_markline);
  EXPECT_EQ(w1->w_flags, before.w_flags);
  EXPECT_EQ(a->b_windows, 1);
  EXPECT_EQ(ed.store.buffer_list, b);
  EXPECT_EQ(check_invariants(ed), "");
}

// A changed buffer has three outcomes: n gives FALSE, Ctl-G gives ABORT, and both keep the 30
// bytes and the flags; y clears it and drops only BF_CHANGED.
TEST_F(BufferTest, ClearAsksBeforeDiscardingChanges) {
  Buffer* a = make_buffer("a", 30, 4);
  only_window(a);
  a->b_flags = BF_CHANGED | BF_BACKUP;

  machine.push_bytes("n\r");
  EXPECT_EQ(buffer_clear(ed, a), FALSE);
  machine.push_bytes("\x07");
  EXPECT_EQ(buffer_clear(ed, a), ABORT);
  EXPECT_EQ(buffer_end(a), 30u);
  EXPECT_EQ(a->b_flags, BF_CHANGED | BF_BACKUP);

  machine.push_bytes("y\r");
  EXPECT_EQ(buffer_clear(ed, a), TRUE);
  EXPECT_EQ(buffer_end(a), 0u);
  EXPECT_EQ(a->b_flags, BF_BACKUP);
  EXPECT_EQ(machine.keys_left(), 0u);
  EXPECT_EQ(check_invariants(ed), "");
}

}  // namespace
}  // namespace zimb::test
