// Buffer commands over a whole editor: the buffer list's rows and how it stays
// current, killing buffers (refusals, questions, the fall-back to "main" and
// running out of memory), switching in list order, yanking a whole buffer
// with its progress, renaming, the size lock, and the list's G/K/S selection.
#include "store/buffer_cmds.h"

#include "common/sent_messages.h"
#include "store/buffer_list.h"
#include "store_commands_fixture.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

using BufferCommands = StoreCommands;

// Buffer names in list order.
std::vector<std::string> names(const Editor& ed) {
  // The save buffer is linked into the same list, so the orders expected below end with
  // "save-buffer".
  std::vector<std::string> out;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) out.push_back(b->b_bname);
  return out;
}

// Rows 0 and 1 are the heading and the rule, and the buffers start at row 2. Sizes are in hex: the
// 300 bytes of a show as 12c. The list buffer has no row of its own.
TEST_F(BufferCommands, TheListShowsEveryBufferNewestFirst) {
  command("Ctl-X,B", "a").run();
  fill(cur(), 300, 100);
  // These two flags produce the "*" and the "?" in a's row.
  cur()->b_flags |= BF_CHANGED | BF_TRUNCATED;
  command("Ctl-X,B", "b").run();
  cur()->b_fname = "/data/b.bin";
  s.keys("Ctl-X,Ctl-B").run();

  EXPECT_EQ(list_text(0), "S T    Size  Buffer           File");
  EXPECT_EQ(list_text(1), "- -   ------ ------           ----");
  EXPECT_EQ(list_text(2), "           0 b" + std::string(11, ' ') + "/data/b.bin");
  EXPECT_EQ(list_text(3), "* ?      12c a");
  EXPECT_EQ(list_text(4), "           0 main");
  EXPECT_EQ(list_text(5), "R          0 save-buffer");
  EXPECT_EQ(list_rows(), 6);
  const Buffer* list = s.ed.store.list_buffer;
  // Each row takes exactly 128 bytes however short its text is, so row n starts at address n *
  // 128. The cursor checks in the tests below rely on this.
  EXPECT_EQ(buffer_end(list), 6u * 128);
  EXPECT_EQ(list->b_type, BT_LIST);
  EXPECT_EQ(list->b_fname, "^");
  EXPECT_NE(list->b_flags & BF_READONLY, 0);

  // The list came up in the lower half of a split and is current there.
  ASSERT_NE(s.ed.store.window_list->w_next, nullptr);
  EXPECT_EQ(win(), s.ed.store.window_list->w_next);
  EXPECT_EQ(cur(), list);
  // The upper window keeps the buffer that was current when the list was asked for.
  EXPECT_EQ(s.ed.store.window_list->w_buffer, find("b"));
}

// The file column starts at 25, so 127 - 25 = 102 characters of the 200 fit.
TEST_F(BufferCommands, ALongFileNameStopsBeforeColumn127) {
  cur()->b_fname = std::string(200, 'f');
  s.keys("Ctl-X,Ctl-B").run();
  const std::string row = list_text(2);
  EXPECT_EQ(row.size(), 127u);
  EXPECT_EQ(row.substr(25), std::string(102, 'f'));
}

TEST_F(BufferCommands, EditsElsewhereKeepTheShownListCurrent) {
  command("Ctl-X,B", "a").run();
  fill(cur(), 300, 100);
  s.keys("Ctl-X,Ctl-B Ctl-N Ctl-N Ctl-N").run();  // the list cursor off its first row
  EXPECT_EQ(cursor_addr(win()), 3u * 128);
  s.keys("Ctl-X,P Ctl-D").run();  // delete a byte of a in the upper window
  EXPECT_EQ(list_text(2), "*        12b a");
  const Window* list_window = s.ed.store.window_list->w_next;
  EXPECT_EQ(cursor_addr(list_window), 0u);
  EXPECT_EQ(top_addr(list_window), 0u);
  s.keys("Ctl-X,I").run();  // an inserted byte: the list follows it too
  EXPECT_EQ(list_text(2), "*        12c a");

  command("Esc,Ctl-N", "x y").run();  // renaming refreshes it too
  EXPECT_EQ(cur()->b_bname, "x");
  EXPECT_EQ(list_text(2), "*        12c x");
  command("Esc,Ctl-N", "").run();
  EXPECT_EQ(cur()->b_bname, "");
  EXPECT_EQ(list_text(2), "*        12c");
}

// The budget is the number of allocations that may still succeed, and -1 lifts the limit. The
// Ctl-G in each key string answers the error message, which waits for it.
TEST_F(BufferCommands, ListMemoryFailuresLeaveTheStoreWhole) {
  s.ed.store.alloc_budget = 0;  // no row
  s.keys("Ctl-X,Ctl-B Ctl-G").run();
  EXPECT_EQ(s.ed.store.list_buffer->b_windows, 0);
  s.ed.store.alloc_budget = 4;  // every row, but no window for the list
  s.keys("Ctl-X,Ctl-B Ctl-G").run();
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(s.ed.store.list_buffer->b_windows, 0);
  // Heading, rule, main and save-buffer: the four allocations went to these rows, and they stay
  // although no window could be opened for them.
  EXPECT_EQ(list_rows(), 4);
  EXPECT_EQ(s.ed.store.window_list->w_next, nullptr);
}

// The save buffer is reported as not found instead of being refused by name, and "main" is refused
// only while no other ordinary buffer could take its place.
TEST_F(BufferCommands, KillRefusals) {
  command("Ctl-X,K", "nothing").run();
  EXPECT_EQ(s.echo(), "Not found");
  command("Ctl-X,K", "save-buffer").run();
  EXPECT_EQ(s.echo(), "Not found");
  // With another name the save buffer still can't be found, so the lookup doesn't go by the text
  // "save-buffer".
  s.ed.store.save_buffer->b_bname = "renamed";
  command("Ctl-X,K", "renamed").run();
  EXPECT_EQ(s.echo(), "Not found");

  command("Ctl-X,B", "saved").run();  // as if save-mark-to-cursor had filled it
  // Now "main" is the only ordinary buffer in the list, which is what brings the refusal; the next
  // tests kill it freely while a exists.
  cur()->b_type = BT_SAVE;
  command("Ctl-X,K", "main").run();
  EXPECT_EQ(s.echo(), "ERROR: Can't delete 'main'");
  EXPECT_NE(find("main"), nullptr);
}

// Killing a buffer that a window shows asks first, and only "y" goes through with it. A "n" or a
// Ctl-G leaves both the buffer and the list alone.
TEST_F(BufferCommands, KillAShownBufferAsksAndMovesOn) {
  command("Ctl-X,B", "a").run();
  s.keys("Ctl-X,2").run();
  command("Ctl-X,B", "b").run();  // b above, a below
  command("Ctl-X,K", "a").type("n").keys("Return").run();
  EXPECT_NE(find("a"), nullptr);
  EXPECT_NE(s.echo(), "ok");

  command("Ctl-X,K", "a").keys("Ctl-G").run();  // a cancelled question is no success
  EXPECT_NE(find("a"), nullptr);
  EXPECT_NE(s.echo(), "ok");

  command("Ctl-X,K", "b").type("y").keys("Return").run();  // b is current: the next is shown
  EXPECT_EQ(s.echo(), "ok");
  EXPECT_EQ(find("b"), nullptr);
  // Both windows would have shown a, so one of them is gone.
  EXPECT_EQ(s.ed.store.window_list->w_next, nullptr);
  EXPECT_EQ(cur(), find("a"));
  EXPECT_EQ(names(s.ed), (std::vector<std::string>{"a", "main", "save-buffer"}));
}

// When the last ordinary buffer goes, an empty buffer called "main" is made to take its place, so
// the editor still has one to show.
TEST_F(BufferCommands, KillingTheLastOrdinaryBufferFallsBackToANewMain) {
  command("Ctl-X,B", "a").run();
  command("Ctl-X,K", "main").run();  // not shown: no question
  EXPECT_EQ(s.echo(), "ok");
  EXPECT_EQ(names(s.ed), (std::vector<std::string>{"a", "save-buffer"}));
  // Kept only to compare addresses after the kill, since the buffer it points to is then gone.
  Buffer* a = cur();

  command("Ctl-X,K", "a").type("y").keys("Return").run();
  EXPECT_EQ(s.echo(), "ok");
  EXPECT_EQ(names(s.ed), (std::vector<std::string>{"main", "save-buffer"}));
  EXPECT_NE(cur(), a);
  EXPECT_EQ(cur()->b_bname, "main");
  EXPECT_EQ(buffer_end(cur()), 0u);
}

// The replacement is obtained before anything of the old buffer is given up. When that fails, a
// keeps its name, its 300 bytes and its changed flag, and the question about discarding changes is
// not reached.
TEST_F(BufferCommands, NoMemoryForTheFallBackKeepsTheBuffer) {
  command("Ctl-X,B", "a").run();
  fill(cur(), 300, 100);
  cur()->b_flags |= BF_CHANGED;
  // With "main" gone, a is the last ordinary buffer, so killing it needs a new one.
  command("Ctl-X,K", "main").run();
  // The budget is cut only now, because the set-up above needs memory itself.
  s.ed.store.alloc_budget = 0;
  command("Ctl-X,K", "a").type("y").keys("Return Ctl-G").run();
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(s.echo(), "ERROR: Cannot allocate BUFFER block  Hit Ctl-G to continue");
  EXPECT_EQ(names(s.ed), (std::vector<std::string>{"a", "save-buffer"}));
  EXPECT_EQ(cur()->b_bname, "a");
  EXPECT_EQ(buffer_end(cur()), 300u);
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);
}

// A changed buffer brings a second question after the one for a shown buffer, and "n" to either
// keeps it.
TEST_F(BufferCommands, KeepingTheChangesKeepsTheBuffer) {
  command("Ctl-X,B", "a").run();
  fill(cur(), 300, 100);
  cur()->b_flags |= BF_CHANGED;
  command("Ctl-X,B", "main").run();
  // Here a is in no window, so the question about its changes is the only one.
  command("Ctl-X,K", "a").type("n").keys("Return").run();  // "Discard changes"
  EXPECT_EQ(cur()->b_bname, "a");  // shown in the current window
  EXPECT_EQ(buffer_end(cur()), 300u);

  command("Ctl-X,K", "main").run();
  // Now a is current and the last ordinary buffer: "y" answers the question for a shown buffer,
  // "n" the one about its changes. A replacement made in between has to be taken out again.
  command("Ctl-X,K", "a").type("y").keys("Return").type("n").keys("Return").run();
  EXPECT_EQ(names(s.ed), (std::vector<std::string>{"a", "save-buffer"}));  // no stray "main"
  EXPECT_EQ(cur()->b_bname, "a");
  EXPECT_EQ(buffer_end(cur()), 300u);
}

// Both commands go round the list as a ring. Forward from main passes over the save buffer to a,
// while backward from a wraps to the tail and stops on it.
TEST_F(BufferCommands, NextSkipsSaveBuffersAndPreviousDoesNot) {
  command("Ctl-X,B", "a").run();  // list: a main save-buffer
  s.keys("Esc,+").run();
  EXPECT_EQ(cur()->b_bname, "main");
  s.keys("Esc,+").run();
  EXPECT_EQ(cur()->b_bname, "a");
  s.keys("Esc,-").run();
  EXPECT_EQ(cur(), s.ed.store.save_buffer);
  s.keys("Esc,-").run();
  EXPECT_EQ(cur()->b_bname, "main");
  s.keys("Esc,+").run();  // from the last ordinary buffer round to the head
  EXPECT_EQ(cur()->b_bname, "a");
}

TEST_F(BufferCommands, NextWithNothingToShowStays) {
  // This leaves no ordinary buffer in the list, so the search for a next one has to end without a
  // hit instead of going round for ever.
  cur()->b_type = BT_SAVE;
  s.keys("Ctl-X,Ctl-B").run();
  Buffer* list = cur();
  // Called directly because the result itself is checked, which the key loop doesn't hand back.
  EXPECT_EQ(change_to_next_buffer(s.ed, 0, 1, KEY_NONE), FALSE);
  EXPECT_EQ(cur(), list);
  s.run();
}

// Both commands show their buffer in a new upper window and make that one current; the window
// below keeps what it showed.
TEST_F(BufferCommands, MoveToBufferSplitAndShowSaveBuf) {
  command("Esc,G", "a").run();
  ASSERT_NE(s.ed.store.window_list->w_next, nullptr);
  EXPECT_EQ(s.ed.store.window_list->w_buffer, find("a"));
  EXPECT_EQ(s.ed.store.window_list->w_next->w_buffer, find("main"));
  EXPECT_EQ(win(), s.ed.store.window_list);

  s.keys("Ctl-X,1 Esc,Ctl-W").run();
  EXPECT_EQ(s.ed.store.window_list->w_buffer, s.ed.store.save_buffer);
  EXPECT_EQ(s.ed.store.window_list->w_next->w_buffer, find("a"));
  s.ed.store.window_list->w_flags = 0;
  // Ctl-X,N leaves the window of the save buffer first, so the command has to find that window
  // rather than already be in it.
  s.keys("Ctl-X,N Esc,Ctl-W").run();  // already shown: no new window
  EXPECT_EQ(s.ed.store.window_list->w_next->w_next, nullptr);
}

// A message appears when the running total after a chunk is a multiple of 2048, and gives it in
// hex: 2048 is 800 and 4096 is 1000. Chunks of 1000 reach 5000 without meeting a multiple, and an
// empty source sends nothing.
TEST_F(BufferCommands, YankBufferShowsProgressAtMultiplesOf2048) {
  struct Case {
    std::vector<uint16_t> chunks;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {{2048, 2048, 904}, {"Insert 800 bytes, Hit Ctl-G to quit.", "Insert 1000 bytes, Hit Ctl-G to quit."}},
      {{1000, 1000, 1000, 1000, 1000}, {}},
      {{}, {}},
  };
  int round = 0;
  for (const Case& c : cases) {
    // The cases share one editor, so each needs buffer names of its own.
    const std::string tag = std::to_string(round++);
    command("Ctl-X,B", "src" + tag).run();
    fill(cur(), c.chunks);
    const std::vector<uint8_t> want = contents(cur());
    command("Ctl-X,B", "dst" + tag).run();
    const SentMessages sent(s.ed);
    command("Esc,Y", "src" + tag).run();
    EXPECT_EQ(sent.starting("Insert "), c.messages);
    EXPECT_EQ(s.echo(), "ok");
    EXPECT_EQ(contents(cur()), want);
    // The cursor ends up behind the inserted bytes.
    EXPECT_EQ(cursor_addr(win()), want.size());
  }
}

TEST_F(BufferCommands, YankBufferStopsOnCtlGAndOnFailure) {
  command("Ctl-X,B", "src").run();
  fill(cur(), {2048, 2048, 904});
  const std::vector<uint8_t> all = contents(cur());
  command("Ctl-X,B", "dst").run();
  command("Esc,Y", "src").keys("Ctl-G").run();  // typed ahead: seen at the first poll
  EXPECT_EQ(contents(cur()), std::vector<uint8_t>(all.begin(), all.begin() + 2048));

  command("Esc,Y", "nothing").run();
  EXPECT_EQ(s.echo(), "ERROR: no such buffer");
  command("Esc,Y", "dst").run();
  EXPECT_EQ(s.echo(), "ERROR: can't yank to self!");

  command("Ctl-X,B", "empty").run();
  s.ed.store.alloc_budget = 0;
  command("Esc,Y", "src").keys("Ctl-G").run();
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(buffer_end(cur()), 0u);
  EXPECT_NE(s.echo(), "ok");

  // Chunks whose counts never end on a multiple of 2048 still bring the poll
  // round, at the first one passed.
  command("Ctl-X,B", "odd").run();
  fill(cur(), {1000, 1000, 1000, 1000, 1000});
  const std::vector<uint8_t> odd = contents(cur());
  command("Ctl-X,B", "odd-dst").run();
  command("Esc,Y", "odd").keys("Ctl-G").run();
  EXPECT_EQ(contents(cur()), std::vector<uint8_t>(odd.begin(), odd.begin() + 3000));
  EXPECT_EQ(s.machine.keys_left(), 0u);
}

// Locking switches insert mode off for the editor, and unlocking doesn't switch it on again.
TEST_F(BufferCommands, SizeLockTurnsInsertModeOff) {
  ASSERT_TRUE(s.ed.store.insert_mode);
  s.keys("Ctl-X,Ctl-L").run();
  EXPECT_EQ(s.echo(), "Current buffer size is locked");
  EXPECT_FALSE(s.ed.store.insert_mode);
  EXPECT_NE(cur()->b_flags & BF_SIZELOCK, 0);
  s.keys("Ctl-X,Ctl-L").run();
  EXPECT_EQ(s.echo(), "Current buffer size may be changed");
  EXPECT_EQ(cur()->b_flags & BF_SIZELOCK, 0);
  EXPECT_FALSE(s.ed.store.insert_mode);
}

// The mode line follows the lock both ways at once, also when locking finds
// insert mode already off.
TEST_F(BufferCommands, SizeLockShowsOnTheModeLineAtOnce) {
  // Reads the row anew at each call, so each check sees the screen after the latest keys.
  const auto mode_line = [&] { return s.row(23); };
  s.keys("Ctl-X,Ctl-A").run();  // overwrite mode first
  s.keys("Ctl-X,Ctl-L").run();
  EXPECT_NE(mode_line().find(" [WL]"), std::string::npos);
  s.keys("Ctl-X,Ctl-L").run();
  EXPECT_EQ(mode_line().find(" [WL]"), std::string::npos);
}

// The command acts on the buffer in the cursor's row. After a save or a kill the list is rebuilt
// with the cursor at row 0, so each step below counts its moves down from the heading.
TEST_F(BufferCommands, ListSelectionGoesKillsAndSaves) {
  TempDir dir;
  command("Ctl-X,B", "a").run();
  fill(cur(), 300, 100);
  cur()->b_flags |= BF_CHANGED;
  cur()->b_fname = dir.file("a.bin");
  s.keys("Ctl-X,1 Ctl-X,Ctl-B").run();  // rows: heading, rule, a, main, save-buffer

  s.keys("Esc,.").run();
  EXPECT_EQ(s.echo(), "ERROR: Bad line!");

  // Two moves down reach a in row 2. The "x" is no valid choice and the question comes again; the
  // choices are taken in either case, as "s", "K" and "g" show.
  s.keys("Ctl-N Ctl-N Esc,.").type("x").keys("Return").type("s").keys("Return").run();
  EXPECT_EQ(s.echo(), "");
  EXPECT_EQ(read_file(dir.file("a.bin")), contents(find("a")));
  EXPECT_EQ(find("a")->b_flags & BF_CHANGED, 0);
  EXPECT_EQ(cur(), s.ed.store.list_buffer);
  EXPECT_EQ(list_text(2), "         12c a" + std::string(11, ' ') + dir.file("a.bin"));

  s.keys("Ctl-N Ctl-N Ctl-N Esc,.").type("K").keys("Return").run();  // main
  EXPECT_EQ(find("main"), nullptr);
  // With main gone the save buffer moves up into row 3.
  EXPECT_EQ(list_text(3), "R          0 save-buffer");

  s.keys("Ctl-N Ctl-N Esc,.").type("g").keys("Return").run();
  EXPECT_EQ(cur(), find("a"));
}

}  // namespace
}  // namespace zimb::test
