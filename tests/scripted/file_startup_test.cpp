// Start-up with files named on the command line: the last is read into the
// first buffer, the others visited from the next-to-last back to the first.
#include <filesystem>

#include "file_commands_fixture.h"

namespace zimb::test {
namespace {

TEST(StartUpFiles, TheFirstFileIsShownAndTheListKeepsTheirOrder) {
  TempDir dir;
  for (const char* n : {"a.bin", "b.bin", "c.bin"}) write_file(dir.file(n), pattern_bytes(20, static_cast<uint8_t>(n[0])));
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("a.bin"), dir.file("b.bin"), dir.file("c.bin")});
  s.run();
  const Buffer* b = s.ed.store.buffer_list;
  std::vector<std::string> names;
  for (; b != nullptr; b = b->b_next) names.push_back(b->b_bname);
  ASSERT_EQ(names, (std::vector<std::string>{"a.bin", "b.bin", "c.bin", "save-buffer"}));
  EXPECT_EQ(s.ed.store.current_buffer->b_bname, "a.bin");
  EXPECT_EQ(contents(s.ed.store.current_buffer), pattern_bytes(20, 'a'));
  EXPECT_EQ(s.ed.store.buffer_list->b_next->b_next->b_fname, dir.file("c.bin"));
}

TEST(StartUpFiles, SameBaseNamesAreNumbered) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("x"));
  std::filesystem::create_directory(dir.file("y"));
  write_file(dir.file("x/data.bin"), {1});
  write_file(dir.file("y/data.bin"), {2});
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("x/data.bin"), dir.file("y/data.bin")});
  s.run();
  EXPECT_EQ(s.ed.store.current_buffer->b_bname, "#1");
  EXPECT_EQ(s.ed.store.current_buffer->b_fname, dir.file("x/data.bin"));
  ASSERT_NE(s.ed.store.buffer_list->b_next, nullptr);
  EXPECT_EQ(s.ed.store.buffer_list->b_next->b_bname, "data.bin");
}

// A file deep in a long path: the mode line shows the end of the path after
// a '$' and keeps the cursor address and the fields after it whole, as the
// cursor moves too.
TEST(StartUpFiles, ALongPathLeavesTheCursorAddressOnTheModeLine) {
  TempDir dir;
  const std::string sub = dir.file(std::string(40, 'd'));
  std::filesystem::create_directory(sub);
  write_file(sub + "/data.bin", pattern_bytes(20));
  ScriptedEditor s(ConsoleKind::Ansi, {sub + "/data.bin"});
  s.run();
  EXPECT_EQ(s.row(23), "ZIMB  I data.bin     File: $dddd/data.bin [RW]    CURSOR=00000000, 1   HEX 8   0");
  s.keys("Ctl-N Ctl-F").run();
  EXPECT_EQ(s.row(23), "ZIMB  I data.bin     File: $dddd/data.bin [RW]    CURSOR=00000010, 0   HEX 8   0");
}

// On a console with special keys the editor says first how many it bound.
// A new file's read says nothing after it, so the message stays, shown as
// one line: the line end its text carries never reaches the echo line.
TEST(StartUpFiles, TheSpecialKeysMessageStaysOnOneLine) {
  TempDir dir;
  const struct {
    ConsoleKind kind;
    const char* name;
  } consoles[] = {{ConsoleKind::Ibm, "ibm"}, {ConsoleKind::Wang, "wang"}, {ConsoleKind::WangPc, "wang-pc"}};
  for (const auto& console : consoles) {
    ScriptedEditor s(console.kind, {dir.file("new.bin")});
    s.run();
    int bound = 0;
    for (const SpecialKey* row = special_table(s.ed); row->code != 0; ++row) ++bound;
    const std::string want = std::to_string(bound) + " special keys bound";
    EXPECT_EQ(s.echo(), want) << console.name;
    std::string shown = s.machine.screen_row(24);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, want) << console.name;
  }
}

}  // namespace
}  // namespace zimb::test
