// What a failed or stopped save or read leaves behind: the file on disk keeps
// its contents and the echo line says so, a device is written in place, and a
// partial or too long read can never be saved over its file.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "file_commands_fixture.h"
#include "files/file_range.h"
#include "files/file_visit.h"
#include "store/line.h"

namespace zimb::test {
namespace {

using FileSafety = FileCommands;

// A 64 KiB tmpfs when one can be mounted; otherwise a plain directory, with
// the process's file size limit lowered while the save runs.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& at) : at_(at) {
    std::filesystem::create_directory(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  // Leaves about 20000 bytes of room: a filler on the tmpfs, or a file size
  // limit for this process when there is none.
  void limit(bool on) {
    if (mounted_) {
      if (on) write_file(at_ + "/filler", std::vector<uint8_t>(40000));
      else ::unlink((at_ + "/filler").c_str());
      return;
    }
    if (on) {
      std::signal(SIGXFSZ, SIG_IGN);
      ::getrlimit(RLIMIT_FSIZE, &saved_);
      struct rlimit small = saved_;
      small.rlim_cur = 20000;
      ::setrlimit(RLIMIT_FSIZE, &small);
    } else {
      ::setrlimit(RLIMIT_FSIZE, &saved_);
    }
  }

 private:
  std::string at_;
  bool mounted_ = false;
  struct rlimit saved_ {};
};

TEST_F(FileSafety, SaveOntoAFullDiskKeepsTheFileAndItsBackupFlag) {
  SmallDisk disk(dir.file("small"));
  const std::string name = dir.file("small/data.bin");
  const auto old = pattern_bytes(2000);
  write_file(name, old);
  command("Ctl-X,Ctl-R", name).run();
  append(30000, 0x5A);  // short of the first progress point, which would take the Ctl-G
  disk.limit(true);
  s.keys("Ctl-X,Ctl-S Ctl-G").run();
  disk.limit(false);
  EXPECT_EQ(read_file(name), old);
  EXPECT_FALSE(file_exists(dir.file("small/data.bin.bak")));
  EXPECT_EQ(entry_count(dir.file("small")), 1u);
  EXPECT_EQ(s.echo(), "ERROR: Save failed, " + name + " unchanged");
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), BF_CHANGED | BF_BACKUP);
  EXPECT_EQ(cur()->b_filesize, 2000u);

  // Once there is room, the save makes its backup and writes the file.
  cur()->b_header->l_prev->l_used = 100;
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(read_file(dir.file("small/data.bin.bak")), old);
  EXPECT_EQ(read_file(name), contents(cur()));
}

TEST_F(FileSafety, WriteStoppedWithCtlGKeepsTheOldFile) {
  write_file(dir.file("big"), pattern_bytes(100000));
  write_file(dir.file("out"), {1, 2, 3});
  command("Ctl-X,Ctl-R", dir.file("big")).run();
  command("Ctl-X,Ctl-W", dir.file("out")).keys("Ctl-G").run();
  EXPECT_EQ(s.echo(), "Write stopped, " + dir.file("out") + " unchanged");
  EXPECT_EQ(read_file(dir.file("out")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(entry_count(dir.path()), 2u);
  EXPECT_EQ(cur()->b_fname, dir.file("big"));
}

TEST_F(FileSafety, DeviceIsWrittenInPlaceAndItsErrorReported) {
  append(10, 1);
  command("Ctl-X,Ctl-W", "/dev/full").keys("Ctl-G").run();
  EXPECT_EQ(s.echo(), "ERROR: Write failed, /dev/full partly written");
  EXPECT_EQ(cur()->b_fname, "");
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);
}

// A whole-file read stopped with Ctl-G is read-only, so the part read can
// never be saved over the file. (Read chunk by chunk, as pipes and devices
// are; a regular file is mapped at once.)
TEST_F(FileSafety, InterruptedReadIsReadOnly) {
  s.ed.store.map_files = false;
  write_file(dir.file("big"), pattern_bytes(100000));
  command("Ctl-X,Ctl-R", dir.file("big")).keys("Ctl-G").run();
  EXPECT_EQ(contents(cur()), pattern_bytes(32768));
  EXPECT_EQ(s.echo(), "Read 8000 bytes, Hit Ctl-G to quit.");
  EXPECT_NE(cur()->b_flags & BF_READONLY, 0);
  s.keys("Ctl-D").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
}

// A file longer than the whole-file range is read whole over its mapping.
// Read chunk by chunk (as a pipe is), it is read without its name; a range
// far into it reads what is there.
TEST_F(FileSafety, FileLongerThanTheAddressRange) {
  const std::string name = dir.file("huge");
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const uint8_t mark[4] = {0xDE, 0xAD, 0xBE, 0xEF};
  ASSERT_EQ(::pwrite(fd, mark, 4, 0x7FFFFF00), 4);
  ASSERT_EQ(::ftruncate(fd, 0x80000010), 0);
  ::close(fd);

  command("Ctl-X,Ctl-R", name).run();
  EXPECT_EQ(cur()->b_fname, name);
  EXPECT_EQ(buffer_end(cur()), 0x80000010u);
  EXPECT_EQ(s.echo(), "Read 80000010 bytes, Hit Ctl-G to quit.");
  command("Ctl-X,G", "7FFFFF00").run();
  EXPECT_EQ(s.row(cursor_row(s.ed, s.ed.store.current_window)).substr(0, 24), "   7FFFFF00: DE AD BE EF");

  s.ed.store.map_files = false;
  command("Ctl-X,Ctl-R", name).keys("Ctl-G").run();
  EXPECT_EQ(cur()->b_fname, "");
  EXPECT_EQ(cur()->b_filesize, 0x80000010u);
  EXPECT_NE(cur()->b_flags & BF_READONLY, 0);
  EXPECT_EQ(s.echo(), "ERROR: File longer than 7FFFFFFF bytes, buffer has no file name");

  command("Ctl-X,Ctl-V", name + " 7FFFFF00 +4").run();
  EXPECT_EQ(contents(cur()), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST_F(FileSafety, LongFileNamesAreKeptWhole) {
  std::string deep = dir.path();
  for (int i = 0; i < 7; ++i) deep += "/directory-level-" + std::to_string(i);
  std::filesystem::create_directories(deep);
  const std::string name = deep + "/a-rather-long-file-name.bin";
  ASSERT_GT(name.size(), 160u);
  write_file(name, data);
  EXPECT_EQ(visitrange(s.ed, name, WHOLE_START, WHOLE_END), TRUE);
  s.run();
  EXPECT_EQ(cur()->b_fname, name);
  EXPECT_EQ(cur()->b_bname, "a-rather-lon");
  poke(0, 0x44);
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_EQ(read_file(deep + "/a-rather-long-file-name.bin.bak"), data);
}

}  // namespace
}  // namespace zimb::test
