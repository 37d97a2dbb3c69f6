// The region commands over a whole editor: the kill chain in the save buffer,
// the region's ends, copying with its progress and Ctl-G, saving into a named
// buffer, the refusals of the command flags and the allocation failures.
#include <string>

#include "common/sent_messages.h"
#include "edit_fixture.h"
#include "store/buffer.h"
#include "store/line.h"

namespace zimb::test {
namespace {

// Mark and cursor put in place directly, so that no command runs between two
// region commands (a command would break the kill chain).
void set_region(ScriptedEditor& s, uint32_t mark, uint32_t cursor) {
  place(s, mark);
  Window* w = window(s);
  w->w_markline = w->w_curline;
  w->w_markoff = w->w_curoff;
  place(s, cursor);
}

Bytes saved(ScriptedEditor& s) { return contents(s.ed.store.save_buffer); }

Bytes range(size_t from, size_t to) {
  Bytes b;
  for (size_t i = from; i < to; ++i) b.push_back(static_cast<uint8_t>(i));
  return b;
}

TEST(KillChain, ConsecutiveDeletesCollectFirstFirstAndAMovementRestarts) {
  ScriptedEditor s;
  fill(s, counting(10));
  set_region(s, 2, 4);
  s.keys("Ctl-W").run();
  set_region(s, 5, 3);  // bytes 0 1 4 5 6 7 8 9: the region holds 5 and 6
  s.keys("Ctl-W").run();
  EXPECT_EQ(saved(s), (Bytes{2, 3, 5, 6}));
  EXPECT_EQ(contents(s), (Bytes{0, 1, 4, 7, 8, 9}));
  EXPECT_EQ(cursor(s), 3u);
  EXPECT_EQ(s.echo(), "ok");

  s.keys("Ctl-F Ctl-B").run();
  set_region(s, 0, 2);
  s.keys("Ctl-W").run();
  EXPECT_EQ(saved(s), (Bytes{0, 1}));
  EXPECT_EQ(contents(s), (Bytes{4, 7, 8, 9}));
}

// A copy right after a delete continues the chain too.
TEST(KillChain, CopyAfterDeleteAppends) {
  ScriptedEditor s;
  fill(s, counting(10));
  set_region(s, 0, 2);
  s.keys("Ctl-W").run();
  set_region(s, 4, 6);  // bytes 2 .. 9: the region holds 6 and 7
  s.keys("Esc,W").run();
  EXPECT_EQ(saved(s), (Bytes{0, 1, 6, 7}));
  EXPECT_EQ(contents(s), range(2, 10));
}

// Either end first, across small chunks: every byte in order, the mark
// moving with the deleted bytes.
TEST(Region, CursorBeforeOrAfterTheMarkGivesTheSameRegion) {
  for (const bool cursor_first : {false, true}) {
    for (const char* key : {"Esc,W", "Ctl-W"}) {
      ScriptedEditor s;
      s.ed.store.read_chunk_size = 7;
      fill(s, counting(40));
      if (cursor_first)
        set_region(s, 30, 5);
      else
        set_region(s, 5, 30);
      s.keys(key).run();
      const std::string what = std::string(key) + (cursor_first ? " cursor first" : " mark first");
      EXPECT_EQ(saved(s), range(5, 30)) << what;
      EXPECT_EQ(s.echo(), "ok") << what;
      if (std::string(key) == "Ctl-W") {
        Bytes rest = range(0, 5);
        const Bytes tail = range(30, 40);
        rest.insert(rest.end(), tail.begin(), tail.end());
        EXPECT_EQ(contents(s), rest) << what;
        EXPECT_EQ(cursor(s), 5u) << what;
        const Window* w = window(s);
        EXPECT_EQ(line_addr(w->w_markline) + w->w_markoff, 5u) << what;
      } else {
        EXPECT_EQ(contents(s), counting(40)) << what;
        EXPECT_EQ(cursor(s), cursor_first ? 5u : 30u) << what;
      }
    }
  }
}

TEST(Region, MarkAtTheCursorActsOnNothingButStillStartsTheSaveBuffer) {
  for (const char* key : {"Ctl-W", "Esc,W"}) {
    ScriptedEditor s;
    fill(s, counting(10));
    set_region(s, 0, 3);
    s.keys("Ctl-W Ctl-F").run();  // the save buffer holds 0 1 2; the chain is broken
    ASSERT_EQ(saved(s), range(0, 3)) << key;
    set_region(s, 4, 4);
    s.keys(key).run();
    EXPECT_EQ(saved(s), Bytes{}) << key;
    EXPECT_EQ(contents(s), range(3, 10)) << key;
    EXPECT_EQ(s.echo(), "ok") << key;
  }
}

TEST(Region, WithoutAMarkNothingHappens) {
  for (const char* key : {"Ctl-W", "Esc,W"}) {
    ScriptedEditor s;
    fill(s, counting(10));
    set_region(s, 0, 3);
    s.keys("Ctl-W Ctl-F").run();
    window(s)->w_markline = nullptr;
    s.keys(key).run();
    EXPECT_EQ(s.echo(), "No mark in this window") << key;
    EXPECT_EQ(saved(s), range(0, 3)) << key;
    EXPECT_EQ(contents(s), range(3, 10)) << key;
  }
}

// Progress after the 1st, 257th, 1025th and 1281st byte, always at the cursor.
TEST(CopyRegion, ShowsProgressAtTheCountsOfTheMask) {
  const struct {
    uint32_t size;
    int messages;
  } cases[] = {{1, 1}, {256, 1}, {257, 2}, {1024, 2}, {1025, 3}, {1281, 4}, {2049, 5}};
  for (const auto& c : cases) {
    ScriptedEditor s;
    s.ed.store.read_chunk_size = 300;
    fill(s, counting(c.size + 2));
    set_region(s, 2, c.size + 2);
    const SentMessages sent(s.ed);
    s.keys("Esc,W").run();
    const std::vector<std::string> shown = sent.starting("Processing at ");
    ASSERT_EQ(shown.size(), static_cast<size_t>(c.messages)) << c.size;
    char expected[64];
    std::snprintf(expected, sizeof expected, "Processing at %X, Hit Ctl-G to quit.", c.size + 2);
    EXPECT_EQ(shown.back(), expected) << c.size;
    EXPECT_EQ(saved(s), range(2, c.size + 2)) << c.size;
    EXPECT_EQ(s.echo(), "ok") << c.size;
  }
}

// A key waiting at a progress point is dropped; Ctl-G stops the copy and
// keeps what was appended.
TEST(CopyRegion, CtlGStopsItAndOtherKeysAreDropped) {
  ScriptedEditor s;
  fill(s, counting(600));
  set_region(s, 0, 600);
  s.keys("Esc,W Ctl-F Ctl-G").run();
  EXPECT_EQ(saved(s), range(0, 257));
  EXPECT_EQ(s.echo(), "Processing at 258, Hit Ctl-G to quit.");
  EXPECT_EQ(cursor(s), 600u);
  EXPECT_EQ(s.machine.keys_left(), 0u);
}

// A region of the save buffer itself is copied whole, even though the save
// buffer is emptied first.
TEST(CopyRegion, FromTheSaveBufferItself) {
  ScriptedEditor s;
  fill(s, counting(10));
  set_region(s, 0, 8);
  s.keys("Ctl-W Esc,Ctl-W").run();  // the save buffer, in the upper window, is current
  ASSERT_EQ(s.ed.store.current_buffer, s.ed.store.save_buffer);
  s.keys("Ctl-F").run();
  set_region(s, 6, 2);
  s.keys("Esc,W").run();
  EXPECT_EQ(saved(s), range(2, 6));
  EXPECT_EQ(s.echo(), "ok");
}

// The save buffer on screen in another window while chunks move into it.
TEST(DeleteRegion, WhileTheSaveBufferIsShown) {
  ScriptedEditor s;
  s.ed.store.read_chunk_size = 16;
  fill(s, counting(100));
  s.keys("Esc,Ctl-W Ctl-X,N").run();
  ASSERT_EQ(s.ed.store.current_buffer->b_bname, "main");
  set_region(s, 10, 70);
  s.keys("Ctl-W").run();
  EXPECT_EQ(saved(s), range(10, 70));
  EXPECT_EQ(contents(s).size(), 40u);
  EXPECT_NE(s.row(0).find("0A 0B 0C"), std::string::npos) << s.row(0);
}

TEST(DeleteRegion, RefusedByTheCommandFlagsCopyIsNot) {
  const struct {
    uint8_t flag;
    const char* message;
  } cases[] = {{BF_READONLY, "ERROR: Buffer can not be modified"},
               {BF_SIZELOCK, "ERROR: Buffer size can not be changed"}};
  for (const auto& c : cases) {
    ScriptedEditor s;
    fill(s, counting(10));
    set_region(s, 2, 5);
    s.ed.store.current_buffer->b_flags |= c.flag;
    s.keys("Ctl-W").run();
    EXPECT_EQ(s.echo(), c.message);
    EXPECT_EQ(contents(s), counting(10));
    EXPECT_EQ(saved(s), Bytes{});
    s.keys("Esc,W").run();
    EXPECT_EQ(saved(s), range(2, 5));
  }
}

TEST(CopyRegion, NoMemoryForTheSaveBufferStopsIt) {
  ScriptedEditor s;
  fill(s, counting(10));
  set_region(s, 0, 10);
  s.ed.store.alloc_budget = 0;
  s.keys("Esc,W Ctl-G").run();  // Ctl-G answers the allocation message
  s.ed.store.alloc_budget = -1;
  EXPECT_EQ(saved(s), Bytes{});
  EXPECT_NE(s.echo(), "ok");
  // The save buffer lost bytes, not the buffer the region was copied from.
  s.keys("Ctl-X,Ctl-B").run();
  EXPECT_EQ(list_row_text(s.ed, 2), "           a main");
  EXPECT_EQ(list_row_text(s.ed, 3), "R ?        0 save-buffer");
}

Buffer* find(ScriptedEditor& s, const char* name) { return buffer_find(s.ed, name, false); }

TEST(SaveRegion, IntoANewBufferAfterAKill) {
  ScriptedEditor s;
  fill(s, counting(10));
  Buffer* start = s.ed.store.current_buffer;
  set_region(s, 0, 2);
  s.keys("Ctl-W").run();
  set_region(s, 5, 3);  // bytes 2 .. 9: the region holds 5 and 6
  s.keys("Esc,O").type("keep").keys("Return").run();
  Buffer* keep = find(s, "keep");
  ASSERT_NE(keep, nullptr);
  EXPECT_EQ(contents(keep), (Bytes{0, 1, 5, 6}));
  EXPECT_EQ(keep->b_type, BT_SAVE);
  EXPECT_EQ(s.ed.store.current_buffer, start);
  EXPECT_EQ(start->b_type, BT_FILE);
  EXPECT_EQ(contents(s), range(2, 10));
  EXPECT_EQ(s.echo(), "ok");

  // Saving again into the same buffer inserts at its cursor, after the first.
  s.keys("Ctl-F").run();
  set_region(s, 0, 1);
  s.keys("Esc,O").type("keep").keys("Return").run();
  EXPECT_EQ(contents(keep), (Bytes{0, 1, 5, 6, 2}));
}

TEST(SaveRegion, Refusals) {
  const struct {
    const char* reply;
    bool mark;
    const char* message;
  } cases[] = {
      {"main", true, "ERROR: Can't save to self!"},
      {"save-buffer", true, "ERROR: Buffer can not be modified"},
      {"keep", false, "No mark in this window"},
  };
  for (const auto& c : cases) {
    ScriptedEditor s;
    fill(s, counting(10));
    set_region(s, 2, 5);
    if (!c.mark) window(s)->w_markline = nullptr;
    s.keys("Esc,O").type(c.reply).keys("Return").run();
    EXPECT_EQ(s.echo(), c.message) << c.reply;
    EXPECT_EQ(find(s, "keep"), nullptr) << c.reply;
    EXPECT_EQ(s.ed.store.current_buffer->b_bname, "main") << c.reply;
    EXPECT_EQ(s.ed.store.current_buffer->b_type, BT_FILE) << c.reply;
    EXPECT_EQ(saved(s), Bytes{}) << c.reply;
  }
}

// No memory for the target buffer: the command stops there, in the buffer it
// started from, which stays an ordinary buffer.
TEST(SaveRegion, TargetThatCannotBeMadeStopsAtOnce) {
  ScriptedEditor s;
  fill(s, counting(10));
  set_region(s, 2, 5);
  s.ed.store.alloc_budget = 1;  // one save-buffer chunk, no buffer record
  // The copy's progress poll drops the Ctl-F; the Ctl-G answers the
  // allocation message.
  s.keys("Esc,O").type("keep").keys("Return Ctl-F Ctl-G").run();
  EXPECT_EQ(s.echo().rfind("ERROR: Cannot allocate BUFFER block", 0), 0u) << s.echo();
  EXPECT_EQ(find(s, "keep"), nullptr);
  EXPECT_EQ(s.ed.store.current_buffer->b_bname, "main");
  EXPECT_EQ(s.ed.store.current_buffer->b_type, BT_FILE);
  EXPECT_EQ(contents(s), counting(10));
  EXPECT_EQ(saved(s), range(2, 5));
}

}  // namespace
}  // namespace zimb::test
