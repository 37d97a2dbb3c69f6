// The names a save makes beside a file (its temporary, the link that becomes
// the backup) are random and created exclusively: names planted where a
// program could once guess them stop nothing and are never followed. When a
// temporary or a backup cannot be made, the message says why.
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include "common/sent_messages.h"
#include "file_commands_fixture.h"

namespace zimb::test {
namespace {

using SaveNames = FileCommands;

// A tmpfs of the given options mounted over a fresh directory while it lives.
class ScratchMount {
 public:
  ScratchMount(const std::string& at, const char* options) : at_(at) {
    std::filesystem::create_directory(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
  }
  ~ScratchMount() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string at_;
  bool mounted_ = false;
};

// Links planted at every name a save of this process could once be guessed
// to use (".NAME.zimbPID-0" to "-99", beside the file and beside its backup)
// leave the save to go through, the file they point at untouched.
TEST_F(SaveNames, PlantedLinksAtGuessableNamesStopNothing) {
  const std::string name = dir.file("t.bin");
  const std::string victim = dir.file("victim");
  write_file(name, data);
  write_file(victim, {1, 2, 3});
  const std::string pid = std::to_string(::getpid());
  for (const char* beside : {".t.bin.zimb", ".t.bin.bak.zimb"}) {
    for (int k = 0; k < 100; ++k) {
      const std::string planted = dir.file(beside + pid + "-" + std::to_string(k));
      ASSERT_EQ(::symlink(victim.c_str(), planted.c_str()), 0);
    }
  }
  command("Ctl-X,Ctl-R", name).run();
  poke(0, 0xEE);
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(s.echo(), "Wrote 1388 bytes, Hit Ctl-G to quit.");
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_EQ(read_file(name + ".bak"), data);
  EXPECT_EQ(read_file(victim), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(entry_count(dir.path()), 203u) << "the file, its backup, the victim and the planted links";
}

// No inode is left for a temporary: the message names the temporary and
// the reason, and the file stays as it was.
TEST_F(SaveNames, ATemporaryThatCannotBeMadeSaysWhy) {
  ScratchMount disk(dir.file("small"), "size=64k,nr_inodes=2");  // its root and one file
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
  const std::string name = dir.file("small/t.bin");
  write_file(name, data);
  command("Ctl-X,Ctl-R", name).run();
  poke(0, 0xEE);
  SentMessages sent(s.ed);
  s.keys("Ctl-X,Ctl-S Ctl-G").run();
  EXPECT_EQ(sent.starting("ERROR: "), (std::vector<std::string>{"ERROR: Cannot create a temporary file beside " + name +
                                                                 ": No space left on device  Hit Ctl-G to continue"}));
  EXPECT_EQ(read_file(name), data);
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);
}

// A backup copy (the file has a second link, so it is written in place)
// that does not fit on the disk: the message gives the reason before the
// question, and no stops the save with the file as it was.
TEST_F(SaveNames, AFailedBackupGivesItsReason) {
  ScratchMount disk(dir.file("small"), "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs";
  const std::string name = dir.file("small/t.bin");
  const auto old = pattern_bytes(30000);
  write_file(name, old);
  ASSERT_EQ(::link(name.c_str(), dir.file("small/other").c_str()), 0);
  write_file(dir.file("small/filler"), std::vector<uint8_t>(30000));
  command("Ctl-X,Ctl-R", name).run();
  poke(0, 0xEE);
  SentMessages sent(s.ed);
  s.machine.clear_output();
  s.keys("Ctl-X,Ctl-S Ctl-G n Return").run();
  EXPECT_EQ(sent.starting("ERROR: Back-up"),
            (std::vector<std::string>{"ERROR: Back-up of " + name + " to " + name +
                                      ".bak FAILED: No space left on device  Hit Ctl-G to continue"}));
  EXPECT_NE(s.machine.output().find("ERROR: Backup error, save anyway [y/n]? "), std::string::npos);
  EXPECT_EQ(read_file(name), old);
  EXPECT_FALSE(file_exists(name + ".bak"));
  EXPECT_EQ(entry_count(dir.file("small")), 3u) << "no part of the backup is left";
}

}  // namespace
}  // namespace zimb::test
