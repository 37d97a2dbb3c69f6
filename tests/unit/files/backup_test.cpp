// Backup names (cut in the last path component), the backup by rename, its
// failures, and lower-case folding.
#include "files/backup.h"

#include <filesystem>

#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

TEST(BackupName, CutAtTheFirstDotOfTheLastComponent) {
  const struct {
    const char* name;
    const char* backup;
  } cases[] = {
      {"data.bin", "data.bak"},         {"data", "data.bak"},
      {"a.b.c", "a.bak"},               {"dir.v2/data.bin", "dir.v2/data.bak"},
      {"./data.bin", "./data.bak"},     {"../x.y/z", "../x.y/z.bak"},
      {".cfg", ".cfg.bak"},             {"dir/.cfg.old", "dir/.cfg.bak"},
      {"/abs/Data.Bin", "/abs/Data.bak"}, {"donn\xc3\xa9\x65s.bin", "donn\xc3\xa9\x65s.bak"},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_name(c.name), c.backup) << c.name;
  const std::string long_name(200, 'n');
  EXPECT_EQ(backup_name(long_name + ".x"), long_name + ".bak");
}

using Backup = FilesTest;

TEST_F(Backup, RenamesTheFileOverAnOldBackup) {
  const std::string name = dir.file("data.bin");
  write_file(name, {1, 2, 3});
  write_file(dir.file("data.bak"), {9});
  EXPECT_EQ(backupfile(ed, name), 1);
  EXPECT_EQ(echo_line(), "Back-up of " + name + " to " + dir.file("data.bak"));
  EXPECT_FALSE(file_exists(name));
  EXPECT_EQ(read_file(dir.file("data.bak")), (std::vector<uint8_t>{1, 2, 3}));

  EXPECT_TRUE(restore_backup(name));
  EXPECT_EQ(read_file(name), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(restore_backup(name));  // no backup left to restore
  EXPECT_EQ(read_file(name), (std::vector<uint8_t>{1, 2, 3}));
}

// A missing file, a file that is its own backup name, and a device are not
// backed up; each says so and keeps the file where it is.
TEST_F(Backup, FailuresKeepTheFile) {
  const std::string own = dir.file("old.bak");
  write_file(own, {7});
  for (const std::string& name : {dir.file("absent.bin"), own, std::string("/dev/null")}) {
    expect_pauses(1);
    EXPECT_EQ(backupfile(ed, name), 0) << name;
    EXPECT_EQ(echo_line(), ("ERROR: Back-up of " + name + " to " + backup_name(name) + " FAILED !!  Hit Ctl-G to continue")
                               .substr(0, 80));
  }
  EXPECT_EQ(read_file(own), (std::vector<uint8_t>{7}));
  EXPECT_TRUE(file_exists("/dev/null"));
  EXPECT_FALSE(file_exists("/dev/null.bak"));
}

}  // namespace
}  // namespace zimb::test
