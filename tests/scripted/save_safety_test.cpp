// Saves that write exactly the file the user named and change nothing about
// it but its bytes: links followed, owners and modes kept, backups that never
// collide, holes kept, ranges written into the rest of a file, permissions
// honoured, streams that never hang the editor, and an honest word when a
// save stops.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "file_commands_fixture.h"
#include "system_fixtures.h"

namespace zimb::test {
namespace {

class SaveSafety : public FileCommands {
 protected:
  // Reads a file into the current buffer and changes its first byte.
  void read_and_change(const std::string& name) {
    command("Ctl-X,Ctl-R", name).run();
    poke(0, 0xEE);
  }
};

struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST_F(SaveSafety, ALinkIsFollowedToTheFileItNames) {
  std::filesystem::create_directory(dir.file("real"));
  const std::string real = dir.file("real/real.bin");
  write_file(real, data);
  ASSERT_EQ(::symlink("real/real.bin", dir.file("link.bin").c_str()), 0);
  read_and_change(dir.file("link.bin"));
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(s.echo(), "Wrote 1388 bytes, Hit Ctl-G to quit.");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.bin")));
  EXPECT_EQ(read_file(real), contents(cur()));
  EXPECT_EQ(read_file(real + ".bak"), data);  // beside the target
  EXPECT_FALSE(file_exists(dir.file("link.bin.bak")));
  EXPECT_EQ(entry_count(dir.file("real")), 2u);
  EXPECT_EQ(entry_count(dir.path()), 2u);

  // A link to a name not there yet creates the file it names.
  ASSERT_EQ(::symlink("real/new.bin", dir.file("dangling").c_str()), 0);
  command("Ctl-X,Ctl-W", dir.file("dangling")).run();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling")));
  EXPECT_EQ(read_file(dir.file("real/new.bin")), contents(cur()));
}

TEST_F(SaveSafety, FilesOfOneDirectoryNeverShareABackup) {
  const std::vector<std::string> names = {dir.file("a.png"), dir.file("a.orig.png"), dir.file("a")};
  for (size_t i = 0; i < names.size(); ++i) {
    write_file(names[i], pattern_bytes(100, static_cast<uint8_t>(i)));
    command("Ctl-X,Ctl-V", names[i]).run();
    poke(0, 0xEE);
    s.keys("Ctl-X,Ctl-S").run();
  }
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(read_file(names[i] + ".bak"), pattern_bytes(100, static_cast<uint8_t>(i))) << names[i];
}

// The superuser saving another user's file: the new file that replaces it
// has that user's owner and group, the file's mode and its attributes.
TEST_F(SaveSafety, OwnerModeAndAttributesAreKept) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  const std::string name = dir.file("theirs.bin");
  write_file(name, data);
  ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(name.c_str(), 02640), 0);
  const bool attributes = ::setxattr(name.c_str(), "user.origin", "camera", 6, 0) == 0;
  const ino_t before = stat_of(name).st_ino;
  read_and_change(name);
  s.keys("Ctl-X,Ctl-S").run();
  const struct stat st = stat_of(name);
  EXPECT_NE(st.st_ino, before) << "replaced by a new file";
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 02640u);
  if (attributes) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(name.c_str(), "user.origin", value, sizeof value), 6);
    EXPECT_STREQ(value, "camera");
  }
  EXPECT_EQ(read_file(name), contents(cur()));
  EXPECT_EQ(stat_of(name + ".bak").st_ino, before) << "the backup is the old file";
}

// A file with a second link is written in place, after a copy for the backup.
TEST_F(SaveSafety, AFileWithOtherLinksIsWrittenInPlace) {
  const std::string name = dir.file("data.bin");
  write_file(name, data);
  ASSERT_EQ(::link(name.c_str(), dir.file("other").c_str()), 0);
  const ino_t before = stat_of(name).st_ino;
  read_and_change(name);
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(stat_of(name).st_ino, before);
  EXPECT_EQ(read_file(dir.file("other")), contents(cur()));
  EXPECT_EQ(read_file(name + ".bak"), data);
  EXPECT_NE(stat_of(name + ".bak").st_ino, before);
}

// Holes of a sparse file stay holes: only the runs with data are written.
TEST_F(SaveSafety, ASparseFileStaysSparse) {
  const std::string name = dir.file("disk.img");
  const off_t size = off_t{64} << 20;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "boot", 4, 0), 4);
  ASSERT_EQ(::pwrite(fd, "tail", 4, size - 4), 4);
  ::close(fd);
  s.ed.store.mapped_chunk_size = 0xE000;
  read_and_change(name);
  s.keys("Ctl-X,Ctl-S").run();
  const struct stat st = stat_of(name);
  EXPECT_EQ(st.st_size, size);
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "allocated bytes";
  const auto bytes = read_file(name);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(size));
  EXPECT_EQ(bytes[0], 0xEE);
  EXPECT_EQ(std::string(bytes.end() - 4, bytes.end()), "tail");
  EXPECT_EQ(bytes[size / 2], 0);
}

// A range written into an existing file replaces just those bytes; one
// that runs past the end makes the file longer. The buffer keeps its name.
TEST_F(SaveSafety, ARangeWriteKeepsTheRestOfTheFile) {
  const std::string image = dir.file("image.bin");
  const auto whole = pattern_bytes(5000, 9);
  write_file(image, whole);
  append(16, 0xAA);
  const struct {
    const char* range;
    size_t at;
    size_t size;
  } cases[] = {{" 100 +10", 0x100, 5000}, {" 1380 +10", 0x1380, 0x1390}};
  auto expected = whole;
  for (const auto& c : cases) {
    command("Ctl-X,Ctl-W", image + c.range).keys("y Return").run();  // File ... exists; overwrite
    expected.resize(c.size);
    std::fill(expected.begin() + static_cast<long>(c.at), expected.begin() + static_cast<long>(c.at + 16), 0xAA);
    EXPECT_EQ(read_file(image), expected) << c.range;
    EXPECT_EQ(s.echo(), "Wrote 10 bytes, Hit Ctl-G to quit.");
  }
  EXPECT_EQ(cur()->b_fname, "");
  EXPECT_EQ(entry_count(dir.path()), 1u);
}

// Ctl-G during a save stops it: the file, the buffer and the directory are
// as they were, and the echo line says so.
TEST_F(SaveSafety, AStoppedSaveSaysTheFileIsUnchanged) {
  const std::string name = dir.file("big.bin");
  const auto old = pattern_bytes(200000);
  write_file(name, old);
  read_and_change(name);
  s.keys("Ctl-X,Ctl-S Ctl-G").run();
  EXPECT_EQ(s.echo(), "Save stopped, " + name + " unchanged");
  EXPECT_EQ(read_file(name), old);
  EXPECT_EQ(entry_count(dir.path()), 1u);
  EXPECT_EQ(cur()->b_flags & (BF_CHANGED | BF_BACKUP), BF_CHANGED | BF_BACKUP);
}

// A file the user may not write is refused before anything is renamed or
// created, whether it is written by name or saved after its mode changed.
TEST_F(SaveSafety, AFileTheUserMayNotWriteIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string locked = dir.file("locked.bin");
  write_file(locked, data);
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const std::string mine = dir.file("mine.bin");
  write_file(mine, data);
  ASSERT_EQ(::chown(mine.c_str(), 65534, 65534), 0);
  {
    AsUser nobody;
    ASSERT_TRUE(nobody.ok());
    read_and_change(mine);
    command("Ctl-X,Ctl-W", locked).keys("Ctl-G").run();
    EXPECT_EQ(s.echo(), "ERROR: Cannot open file for writing: Permission denied  Hit Ctl-G to continue");
    ASSERT_EQ(::chmod(mine.c_str(), 0444), 0);
    s.keys("Ctl-X,Ctl-S Ctl-G").run();
    EXPECT_EQ(s.echo(), "ERROR: Cannot open file for writing: Permission denied  Hit Ctl-G to continue");
  }
  EXPECT_EQ(read_file(locked), data);
  EXPECT_EQ(read_file(mine), data);
  EXPECT_EQ(entry_count(dir.path()), 2u);
  EXPECT_NE(cur()->b_flags & BF_CHANGED, 0);
}

// A FIFO without a reader is waited for, and Ctl-G stops the wait; with a
// reader the whole buffer goes through it, more than the pipe holds at once.
TEST_F(SaveSafety, AFifoIsWaitedForAndWrittenAsItIsRead) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (int i = 0; i < 5; ++i) append(50000, static_cast<uint8_t>(i));
  command("Ctl-X,Ctl-W", fifo).keys("Ctl-G").run();
  EXPECT_EQ(s.echo(), "Write stopped, " + fifo + " unchanged");

  std::vector<uint8_t> got;
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    uint8_t buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
    ::close(fd);
  });
  command("Ctl-X,Ctl-W", fifo).run();
  reader.join();
  EXPECT_EQ(got, contents(cur()));
  EXPECT_EQ(s.echo(), "Wrote 3D090 bytes, Hit Ctl-G to quit.");
}

// Sectors the kernel has written to a block device (its stat file).
uint64_t sectors_written(const std::string& device) {
  std::ifstream stat("/sys/block/" + device.substr(device.rfind('/') + 1) + "/stat");
  uint64_t field[7] = {};
  for (uint64_t& f : field) stat >> f;
  return field[6];
}

// A block device is saved in place after a question that says no backup is
// made; only the chunk the buffer changed is written, and no backup appears.
TEST_F(SaveSafety, ABlockDeviceIsWrittenInPlaceWhereItChanged) {
  const auto image = pattern_bytes(1 << 20, 3);
  write_file(dir.file("image"), image);
  const LoopDevice loop(dir.file("image"));
  if (loop.path().empty()) GTEST_SKIP() << loop.why_not();
  const std::string device = loop.path();
  const std::string question = "Write the changes into device " + device + " in place, no backup is made [y/n]? ";
  {
    ScriptedEditor e;  // gone before the device
    e.keys("Ctl-X,Ctl-V").type(device).keys("Return").run();
    e.keys("Ctl-X,G").type("54321").keys("Return").type("AB").run();
    e.machine.clear_output();
    e.keys("Ctl-X,Ctl-S").type("n").keys("Return").run();
    EXPECT_NE(e.machine.output().find(question), std::string::npos);
    EXPECT_EQ(e.echo(), "Save stopped, " + device + " unchanged");
    EXPECT_NE(e.ed.store.current_buffer->b_flags & BF_CHANGED, 0);

    const uint64_t before = sectors_written(device);
    e.keys("Ctl-X,Ctl-S").type("y").keys("Return").run();
    EXPECT_EQ(e.echo(), "Wrote 100000 bytes, Hit Ctl-G to quit.");
    EXPECT_EQ(e.ed.store.current_buffer->b_flags & BF_CHANGED, 0);
    // The chunk that holds the change (not the device's 2048 sectors).
    EXPECT_LE(sectors_written(device) - before, e.ed.store.mapped_chunk_size / 512u) << "more than the changed chunk";
    EXPECT_EQ(contents(e.ed.store.current_buffer)[0x54321], 0xAB);
  }
  auto expected = image;
  expected[0x54321] = 0xAB;
  EXPECT_EQ(read_file(device), expected);
  EXPECT_FALSE(file_exists(device + ".bak"));
}

}  // namespace
}  // namespace zimb::test
