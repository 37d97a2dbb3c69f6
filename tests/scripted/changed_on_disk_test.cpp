// Another program changes a file while the editor has it open: the watch's
// notice is told at once and marks the mode line, the next save asks, an
// undo that would put back the file's changed bytes refuses, and
// file-revert reads the file again. The editor's own saves never count.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "file_commands_fixture.h"

namespace zimb::test {
namespace {

constexpr int MODE_ROW = 23;  // one window on the 80x25 screen

class ChangedOnDisk : public FileCommands {
 protected:
  std::string name = dir.file("data.bin");
  std::vector<uint8_t> theirs = pattern_bytes(5000, 99);

  ChangedOnDisk() { write_file(name, data); }

  // Another program writes over the file in place (same inode, same size),
  // and the watch reports it after the keys typed so far.
  void overwrite_in_place() {
    const int fd = ::open(name.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, theirs.data(), theirs.size(), 0), static_cast<ssize_t>(theirs.size()));
    const timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 0}};  // a time no save of ours gives
    ASSERT_EQ(::futimens(fd, later), 0);
    ::close(fd);
    s.machine.push_file_change(name);
  }
  bool said(const std::string& text) const { return s.machine.output().find(text) != std::string::npos; }
  bool marked() const { return s.row(MODE_ROW).rfind("ZIMB!", 0) == 0; }
};

TEST_F(ChangedOnDisk, AChangeIsToldAtOnceAndTheFilesBytesAreNoLongerTrusted) {
  command("Ctl-X,Ctl-V", name).run();
  const auto watched = s.machine.watched_paths();
  EXPECT_NE(std::find(watched.begin(), watched.end(), name), watched.end());
  s.keys("Ctl-U 1 6 Ctl-D").run();
  const std::vector<uint8_t> edited = contents(cur());
  ASSERT_EQ(edited, slice(data, 16, data.size()));

  overwrite_in_place();
  s.run();
  EXPECT_EQ(s.echo(), name + " changed on disk");
  EXPECT_TRUE(marked()) << s.row(MODE_ROW);

  // The 16 bytes undo would put back are read from the file, which holds
  // another program's bytes there now (as do the bytes still shown from it).
  const std::vector<uint8_t> shown = contents(cur());
  ASSERT_EQ(shown.size(), edited.size());
  s.machine.clear_output();
  s.keys("Ctl-X,U").run();
  EXPECT_TRUE(said("Undo: bytes from " + name + " changed on disk"));
  EXPECT_EQ(contents(cur()), shown);
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);

  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-S n Return").run();
  EXPECT_TRUE(said("File " + name + " changed on disk since it was read"));
  EXPECT_EQ(s.echo(), "Save stopped, " + name + " unchanged");
  EXPECT_EQ(read_file(name), theirs);

  // file-revert reads what the file holds now; the buffer is trusted again.
  s.keys("Esc,X").type("file-revert").keys("Return n Return").run();
  EXPECT_EQ(contents(cur()), shown);
  s.keys("Esc,X").type("file-revert").keys("Return y Return").run();
  EXPECT_EQ(contents(cur()), theirs);
  EXPECT_EQ(cur()->b_flags & BF_CHANGED, 0);
  EXPECT_FALSE(marked()) << s.row(MODE_ROW);
  poke(0, 0x11);
  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_FALSE(said("changed on disk"));
  EXPECT_EQ(read_file(name), contents(cur()));
}

// Notices that change nothing the buffer relies on (the editor's own save,
// a file only read) neither mark the buffer nor say a word; a save that the
// user allowed over a change makes the buffer trusted again.
TEST_F(ChangedOnDisk, OwnSavesAndHarmlessNoticesDoNotCount) {
  command("Ctl-X,Ctl-V", name).run();
  poke(0, 0x11);
  s.keys("Ctl-X,Ctl-S").run();
  s.machine.push_file_change(name);  // what the save itself did to the name
  s.run();
  EXPECT_EQ(s.echo(), "Wrote 1388 bytes, Hit Ctl-G to quit.");
  EXPECT_FALSE(marked()) << s.row(MODE_ROW);

  poke(1, 0x22);
  overwrite_in_place();
  s.run();
  EXPECT_TRUE(marked());
  s.keys("Ctl-X,Ctl-S y Return").run();
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_FALSE(marked()) << s.row(MODE_ROW);
}

}  // namespace
}  // namespace zimb::test
