// insert-file and file-visit-split over a whole editor: a file or a range of
// it inserted at the cursor through the scratch buffer, which goes on every
// way out, the refusals, the allocation failures, and the visit in a split.
#include <string>

#include "file_commands_fixture.h"
#include "store/position.h"

namespace zimb::test {
namespace {

using Bytes = std::vector<uint8_t>;

// Ten bytes of 0xAA in the current buffer, unchanged, the cursor on the fifth.
void ten_bytes(ScriptedEditor& s) {
  Line* c = line_alloc(s.ed, s.ed.store.current_buffer, 10);
  ASSERT_NE(c, nullptr);
  std::memset(c->l_data, 0xAA, 10);
  c->l_used = 10;
  save_chunk(s.ed.store.current_buffer, c);
  movepos(s.ed.store.current_window, 4, POS_CURSOR, Move::TO, Fit::EXACT);
}

// The ten bytes with the given ones inserted at address 4.
Bytes with(const Bytes& inserted) {
  Bytes out(4, 0xAA);
  for (uint8_t b : inserted) out.push_back(b);
  out.resize(out.size() + 6, 0xAA);
  return out;
}

bool temp_gone(ScriptedEditor& s) { return buffer_find(s.ed, "#tempbuf#", false) == nullptr; }
Buffer* cur(ScriptedEditor& s) { return s.ed.store.current_buffer; }

TEST(InsertFile, InsertsTheFileOrARangeAtTheCursor) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  const Bytes data = pattern_bytes(5000);
  write_file(name, data);
  const struct {
    const char* range;
    size_t from, to;
  } cases[] = {{"", 0, 5000}, {" 100 +20", 0x100, 0x120}, {" 1000", 4096, 5000}};
  for (const auto& c : cases) {
    ScriptedEditor s;
    ten_bytes(s);
    s.keys("Ctl-X,Tab").type(name + c.range).keys("Return").run();
    EXPECT_EQ(contents(cur(s)), with(slice(data, c.from, c.to))) << c.range;
    EXPECT_EQ(cursor_addr(s.ed.store.current_window), 4 + c.to - c.from) << c.range;
    EXPECT_EQ(cur(s)->b_bname, "main") << c.range;
    EXPECT_EQ(s.echo(), "ok") << c.range;
    EXPECT_TRUE(temp_gone(s)) << c.range;
    EXPECT_EQ(s.ed.store.window_list->w_next, nullptr) << c.range;
  }
}

// Every way out short of the insertion leaves the buffer as it was and the
// scratch buffer gone.
TEST(InsertFile, FailuresLeaveTheBufferAndRemoveTheScratchBuffer) {
  TempDir dir;
  const struct {
    const char* keys;
    const char* echo;
  } cases[] = {
      {"Return", ""},                                  // empty reply
      {"Ctl-G", ""},                                   // cancelled
      {"", "Not found"},                               // no such file
      {"Space 2 0 0 Space 1 0 0 Return", nullptr},     // start above end
  };
  for (const auto& c : cases) {
    ScriptedEditor s;
    ten_bytes(s);
    s.keys("Ctl-X,Tab");
    if (std::string(c.keys).empty())
      s.type(dir.file("missing.bin")).keys("Return");
    else if (std::string(c.keys).rfind("Space", 0) == 0)
      s.type(dir.file("missing.bin")).keys(c.keys);
    else
      s.keys(c.keys);
    s.run();
    EXPECT_EQ(contents(cur(s)), with({})) << c.keys;
    EXPECT_EQ(cur(s)->b_bname, "main") << c.keys;
    EXPECT_TRUE(temp_gone(s)) << c.keys;
    if (c.echo != nullptr) {
      EXPECT_EQ(s.echo(), c.echo) << c.keys;
    }
  }
}

TEST(InsertFile, RefusedInAReadOnlyOrSizeLockedBuffer) {
  const struct {
    uint8_t flag;
    const char* message;
  } cases[] = {{BF_READONLY, "ERROR: Buffer can not be modified"},
               {BF_SIZELOCK, "ERROR: Buffer size can not be changed"}};
  for (const auto& c : cases) {
    ScriptedEditor s;
    ten_bytes(s);
    cur(s)->b_flags |= c.flag;
    s.keys("Ctl-X,Tab").run();  // refused before the prompt
    EXPECT_EQ(s.echo(), c.message);
    EXPECT_TRUE(temp_gone(s));
    EXPECT_EQ(contents(cur(s)), with({}));
  }
}

// The scratch buffer cannot take itself in: the read would empty it first.
TEST(InsertFile, RefusedInTheScratchBufferItself) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  write_file(name, pattern_bytes(50));
  ScriptedEditor s;
  ten_bytes(s);
  cur(s)->b_bname = "#tempbuf#";
  s.keys("Ctl-X,Tab").run();  // refused before the prompt
  EXPECT_EQ(s.echo(), "ERROR: can't yank to self!");
  EXPECT_EQ(contents(cur(s)), with({}));
  EXPECT_EQ(cur(s)->b_bname, "#tempbuf#");
}

// With any allocation failing, the buffer holds its bytes with a prefix of
// the file inserted (all of it once memory suffices), the scratch buffer is
// gone and the store is consistent (run() checks it).
TEST(InsertFile, EveryAllocationFailure) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  const Bytes data = pattern_bytes(100);
  write_file(name, data);
  bool completed = false;
  for (long budget = 0; budget < 12 && !completed; ++budget) {
    ScriptedEditor s;
    ten_bytes(s);
    s.ed.store.alloc_budget = budget;
    // Each Ctl-G answers an allocation message; those left over just abort.
    s.keys("Ctl-X,Tab").type(name).keys("Return Ctl-G Ctl-G Ctl-G").run();
    s.ed.store.alloc_budget = -1;
    const Bytes got = contents(cur(s));
    ASSERT_GE(got.size(), 10u) << budget;
    const size_t k = got.size() - 10;
    EXPECT_EQ(got, with(slice(data, 0, k))) << budget;
    EXPECT_EQ(cur(s)->b_bname, "main") << budget;
    EXPECT_TRUE(temp_gone(s)) << budget;
    completed = k == data.size();
    if (completed) {
      EXPECT_GT(budget, 0);
    }
  }
  EXPECT_TRUE(completed);
}

TEST(FileVisitSplit, VisitsInTheUpperWindowTheLowerKeepsTheOldBuffer) {
  TempDir dir;
  const std::string name = dir.file("data.bin");
  write_file(name, pattern_bytes(300));
  ScriptedEditor s;
  ten_bytes(s);
  Buffer* old = cur(s);
  s.keys("Esc,U").type(name).keys("Return").run();
  const Window* upper = s.ed.store.window_list;
  ASSERT_NE(upper->w_next, nullptr);
  EXPECT_EQ(upper->w_next->w_next, nullptr);
  EXPECT_EQ(s.ed.store.current_window, upper);
  EXPECT_EQ(upper->w_buffer->b_fname, name);
  EXPECT_EQ(contents(upper->w_buffer), pattern_bytes(300));
  EXPECT_EQ(upper->w_next->w_buffer, old);
  EXPECT_EQ(old->b_windows, 1);
  EXPECT_EQ(cursor_addr(upper->w_next), 4u);
}

}  // namespace
}  // namespace zimb::test
