// A save writes the file that was read, or asks: the name is resolved again
// and compared with what was read or last saved, so a file another program
// replaced, a second buffer's save, or a link another user planted in a
// shared directory is never written over in silence. file-write asks before
// it replaces a file that is not the buffer's own.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "file_commands_fixture.h"
#include "system_fixtures.h"

namespace zimb::test {
namespace {

class SaveRecheck : public FileCommands {
 protected:
  std::string name = dir.file("data.bin");
  std::vector<uint8_t> theirs = pattern_bytes(300, 77);

  SaveRecheck() { write_file(name, data); }

  // Visits the file and changes its first byte.
  void visit_and_change(const std::string& file) {
    command("Ctl-X,Ctl-V", file).run();
    poke(0, 0xEE);
  }
  bool asked(const std::string& question) const { return s.machine.output().find(question) != std::string::npos; }
};

// Another program replaces the file under its name (removes it and writes a
// new one, or renames another file over it) before the first save and
// before a later one: each save asks; no leaves their file alone, yes saves
// and keeps their file as the backup.
TEST_F(SaveRecheck, AFileReplacedByAnotherProgramIsNotSavedOverSilently) {
  const struct {
    const char* file;
    void (*replace)(const std::string& file, const std::string& aside, const std::vector<uint8_t>& bytes);
  } cases[] = {
      {"gone.bin",  // removed and made again
       [](const std::string& f, const std::string&, const std::vector<uint8_t>& b) {
         ASSERT_EQ(::unlink(f.c_str()), 0);
         write_file(f, b);
       }},
      {"over.bin",  // another file renamed over it
       [](const std::string& f, const std::string& aside, const std::vector<uint8_t>& b) {
         write_file(aside, b);
         ASSERT_EQ(::rename(aside.c_str(), f.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = dir.file(c.file);
    write_file(file, data);
    visit_and_change(file);
    for (const bool first_save : {true, false}) {
      SCOPED_TRACE(first_save ? "first save" : "later save");
      if (!first_save) {
        s.keys("Ctl-X,Ctl-S").run();  // saved without a question
        poke(1, 0xDD);
      }
      c.replace(file, dir.file("aside"), theirs);
      s.machine.clear_output();
      s.keys("Ctl-X,Ctl-S n Return").run();
      EXPECT_TRUE(asked("File " + file + " changed on disk since it was read"));
      EXPECT_EQ(s.echo(), "Save stopped, " + file + " unchanged");
      EXPECT_EQ(read_file(file), theirs);
      EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);

      s.keys("Ctl-X,Ctl-S y Return").run();
      EXPECT_EQ(read_file(file), contents(cur()));
      EXPECT_EQ(read_file(file + ".bak"), theirs);
      EXPECT_EQ(cur()->b_flags & BF_CHANGED, 0);
    }
  }
}

// The same file through a link is the buffer already visiting it; two
// buffers read from one file (file-read) cannot save over each other.
TEST_F(SaveRecheck, OneFileIsNeverEditedInTwoBuffersUnawares) {
  ASSERT_EQ(::symlink("data.bin", dir.file("link.bin").c_str()), 0);
  visit_and_change(name);
  Buffer* first = cur();
  command("Ctl-X,Ctl-V", dir.file("link.bin")).run();
  EXPECT_EQ(cur(), first);
  EXPECT_EQ(s.echo(), "File already visited in buffer data.bin");
  command("Ctl-X,V", dir.file("link.bin")).run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer exists");

  // A second buffer reads the file; the first saves; the second is asked.
  command("Ctl-X,B", "other").run();
  command("Ctl-X,Ctl-R", dir.file("link.bin")).run();
  ASSERT_NE(cur(), first);
  poke(4, 0x44);
  Buffer* second = cur();
  command("Ctl-X,B", "data.bin").run();
  ASSERT_EQ(cur(), first);
  s.keys("Ctl-X,Ctl-S").run();
  const std::vector<uint8_t> saved = contents(first);
  ASSERT_EQ(read_file(name), saved);
  command("Ctl-X,B", "other").run();
  ASSERT_EQ(cur(), second);
  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-S n Return").run();
  EXPECT_TRUE(asked("changed on disk since it was read"));
  EXPECT_EQ(read_file(name), saved);
}

// The superuser edits another user's file in a shared (sticky, world
// writable) directory; that user puts a link to the superuser's own file in
// its place. The save does not follow it: the superuser's file is untouched.
TEST_F(SaveRecheck, ALinkPlantedInASharedDirectoryIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const std::string shared = dir.file("shared");
  ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string victim = shared + "/notes.bin";
  const std::string mine = dir.file("root.bin");
  write_file(mine, pattern_bytes(10, 3));
  {
    AsUser nobody;
    ASSERT_TRUE(nobody.ok());
    write_file(victim, data);
  }
  visit_and_change(victim);
  {
    AsUser nobody;
    ASSERT_TRUE(nobody.ok());
    ASSERT_EQ(::unlink(victim.c_str()), 0);
    ASSERT_EQ(::symlink(mine.c_str(), victim.c_str()), 0);
  }
  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-S Ctl-G").run();
  EXPECT_TRUE(asked("ERROR: Not followed, another user's link in a shared directory: "));  // and its name
  EXPECT_EQ(read_file(mine), pattern_bytes(10, 3));
  EXPECT_TRUE(std::filesystem::is_symlink(victim));
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);

  // A link of the superuser's own there is followed as before.
  ASSERT_EQ(::unlink(victim.c_str()), 0);
  ASSERT_EQ(::symlink(mine.c_str(), victim.c_str()), 0);
  s.keys("Ctl-X,Ctl-S y Return").run();  // the name holds another file than was read
  EXPECT_EQ(read_file(mine), contents(cur()));
}

// file-write into another existing file asks first, a range write too; the
// buffer's own file and a new name are written without a question.
TEST_F(SaveRecheck, FileWriteAsksBeforeReplacingAnotherFile) {
  const std::string other = dir.file("other.bin");
  write_file(other, theirs);
  visit_and_change(name);
  const std::string question = "File " + other + " exists; overwrite [y/n]? ";
  for (const std::string& reply : {other, other + " 10 +8"}) {
    SCOPED_TRACE(reply);
    s.machine.clear_output();
    command("Ctl-X,Ctl-W", reply).keys("n Return").run();
    EXPECT_TRUE(asked(question));
    EXPECT_EQ(s.echo(), "Write stopped, " + other + " unchanged");
    EXPECT_EQ(read_file(other), theirs);
    EXPECT_EQ(cur()->b_fname, name);
  }
  command("Ctl-X,Ctl-W", other + " 10 +8").keys("y Return").run();
  EXPECT_EQ(slice(read_file(other), 0x10, 0x18), slice(contents(cur()), 0, 8));

  s.machine.clear_output();
  command("Ctl-X,Ctl-W", name).run();
  command("Ctl-X,Ctl-W", dir.file("new.bin")).run();
  EXPECT_FALSE(asked("overwrite"));
  EXPECT_EQ(read_file(dir.file("new.bin")), contents(cur()));
  EXPECT_EQ(cur()->b_fname, dir.file("new.bin"));
}

}  // namespace
}  // namespace zimb::test
