// Backup names (the whole name and ".bak") and the backup itself: a second
// link to the file, or a copy of it that keeps its holes, each replacing an
// older backup in one step.
#include "files/backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

TEST(BackupName, TheWholeNameAndBak) {
  const struct {
    const char* name;
    const char* backup;
  } cases[] = {
      {"data.bin", "data.bin.bak"}, {"data", "data.bak"},         {"a.png", "a.png.bak"},
      {"a.orig.png", "a.orig.png.bak"}, {"dir.v2/data", "dir.v2/data.bak"}, {".cfg", ".cfg.bak"},
      {"x.bak", "x.bak.bak"},
  };
  for (const auto& c : cases) EXPECT_EQ(backup_name(c.name), c.backup) << c.name;
}

using Backup = FilesTest;

struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST_F(Backup, ALinkOrACopyReplacesAnOldBackup) {
  const std::string name = dir.file("data.bin");
  const std::string backup = backup_name(name);
  for (const bool copy : {false, true}) {
    write_file(name, {1, 2, 3});
    ::unlink(backup.c_str());  // not through the link of the round before
    write_file(backup, {9});
    EXPECT_EQ(make_backup(name, backup, copy), 0);
    EXPECT_EQ(read_file(backup), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(stat_of(backup).st_ino == stat_of(name).st_ino, !copy) << copy;
    EXPECT_EQ(entry_count(dir.path()), 2u);  // no temporary left
  }
  EXPECT_EQ(make_backup(dir.file("absent"), dir.file("absent.bak"), false), ENOENT);
  EXPECT_FALSE(file_exists(dir.file("absent.bak")));
}

TEST_F(Backup, ACopyKeepsHolesAndMode) {
  const std::string name = dir.file("sparse.img");
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0640);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "end", 3, 64 << 20), 3);
  ::close(fd);
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_EQ(make_backup(name, backup_name(name), true), 0);
  const struct stat st = stat_of(backup_name(name));
  EXPECT_EQ(st.st_size, (64 << 20) + 3);
  EXPECT_LT(st.st_blocks * 512, 1 << 20);  // the hole stayed a hole
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace zimb::test
