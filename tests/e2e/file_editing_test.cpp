// Editing a file on a real terminal: its bytes on screen, hexadecimal digits
// typed over them, file-save with its backup of the file as it was read, and
// writes that fail (a full disk, a device that takes no data) reported on the
// echo line with the file on disk left whole and the buffer still changed.
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

// Twenty bytes: a full row of printable and unprintable bytes (the side
// column shows the latter as '.') and a short second row.
const std::string kOriginal = std::string("ABCDEFGH\x00\x01\x7F\x80\xFF\n\r\t", 16) + "wxyz";

const std::string kWriteError = "ERROR: Write I/O error: No space left on device  Hit Ctl-G to continue";

std::string with_byte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

// Waits for the window's two rows to show `bytes`, twenty of them.
::testing::AssertionResult shows(PtySession& s, const std::string& bytes) {
  if (s.wait_for_row(0, hex_row(0, bytes.substr(0, 16))) &&
      s.wait_for_row(1, hex_row(0x10, bytes.substr(16))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rows differ; " << report(s);
}

// The first save keeps the file as read as its backup and writes the buffer; a later
// save writes over the new file and leaves the backup as it was.
TEST_F(ZimbTest, SaveWritesTypedBytesAndKeepsTheBackupOfTheFileAsRead) {
  write_file(dir_ / "data.bin", kOriginal);
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(shows(s, kOriginal));
  EXPECT_EQ(s.row_text(2), std::string(80, ' '));
  EXPECT_EQ(s.row_text(kModeRow), hex_mode_line("data.bin", "data.bin", false, 0, 1));
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);

  // Both digits of byte 0 overwritten (a lower-case digit letter too); the
  // cursor goes on to byte 1.
  s.send("7a");
  const std::string first = with_byte(kOriginal, 0, '\x7A');
  ASSERT_TRUE(shows(s, first));
  ASSERT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", true, 1, 1)))
      << report(s);
  EXPECT_TRUE(s.wait_for_cursor(0, 16)) << report(s);
  EXPECT_EQ(read_file(dir_ / "data.bin"), kOriginal) << "written before the save";

  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Wrote 14 bytes, Hit Ctl-G to quit.")) << report(s);
  ASSERT_TRUE(s.wait_for_row(kModeRow, hex_mode_line("data.bin", "data.bin", false, 1, 1)))
      << report(s);
  EXPECT_NE(s.raw_output().find("Back-up of data.bin to data.bin.bak"), std::string::npos);
  EXPECT_EQ(read_file(dir_ / "data.bin"), first);
  EXPECT_EQ(read_file(dir_ / "data.bin.bak"), kOriginal);

  s.send("6");  // the high digit of byte 1: 42 becomes 62
  const std::string second = with_byte(first, 1, '\x62');
  ASSERT_TRUE(shows(s, second));
  const size_t before_second_save = s.raw_output().size();
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Wrote 14 bytes, Hit Ctl-G to quit.")) << report(s);
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB  I data.bin")) << report(s);
  EXPECT_EQ(s.raw_output().find("Back-up", before_second_save), std::string::npos);
  EXPECT_EQ(read_file(dir_ / "data.bin"), second);
  EXPECT_EQ(read_file(dir_ / "data.bin.bak"), kOriginal);
  EXPECT_EQ(s.stderr_text(), "");
}

// A file on a tiny file system of its own, which the test fills up.
class FullDiskTest : public ZimbTest {
 protected:
  void SetUp() override {
    ZimbTest::SetUp();
    disk_ = dir_ / "disk";
    fs::create_directory(disk_);
    if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    mounted_ = true;
    write_file(disk_ / "data.bin", kOriginal);
  }
  void TearDown() override {
    session_.reset();  // the editor must not hold the mount busy
    if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    ZimbTest::TearDown();
  }

  // Writes a filler file until the file system has no room left.
  void fill_disk() {
    std::FILE* f = std::fopen((disk_ / "filler").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::setvbuf(f, nullptr, _IONBF, 0);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
    }
    std::fclose(f);
    std::FILE* probe = std::fopen((disk_ / "probe").c_str(), "wb");
    ASSERT_NE(probe, nullptr);
    std::setvbuf(probe, nullptr, _IONBF, 0);
    ASSERT_NE(std::fwrite("x", 1, 1, probe), 1u) << "the disk still has room";
    std::fclose(probe);
    fs::remove(disk_ / "probe");
  }

  // Names in the disk's directory: a failed save leaves no temporary behind.
  std::set<std::string> disk_names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk_)) names.insert(entry.path().filename().string());
    return names;
  }

  // Saves onto the full disk, answers the error with Ctl-G and sees that the
  // buffer is still changed.
  void save_fails(PtySession& s) {
    s.send(kCtlXCtlS);
    ASSERT_TRUE(s.wait_for_row(kEchoRow, kWriteError)) << report(s);
    s.send(kCtlG);
    s.send(kEscCtlV);  // the editor goes on taking keys
    ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
    EXPECT_TRUE(row_starts_with(s, kModeRow, "ZIMB *I data.bin")) << "changes lost; " << report(s);
  }

  fs::path disk_;
  bool mounted_ = false;
};

// A save after an earlier good one fails on the full disk: the file keeps
// what that save wrote, the backup the file as read; with room again the
// same buffer saves.
TEST_F(FullDiskTest, FailedSaveLeavesTheSavedFileWhole) {
  PtySession& s = start(with_files({"disk/data.bin"}));
  ASSERT_TRUE(ready(s));
  s.send("7a");
  const std::string first = with_byte(kOriginal, 0, '\x7A');
  ASSERT_TRUE(shows(s, first));
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "Wrote 14 bytes")) << report(s);
  ASSERT_EQ(read_file(disk_ / "data.bin"), first);

  fill_disk();
  if (HasFatalFailure()) return;
  s.send("6");
  const std::string second = with_byte(first, 1, '\x62');
  ASSERT_TRUE(shows(s, second));
  save_fails(s);
  EXPECT_EQ(read_file(disk_ / "data.bin"), first);
  EXPECT_EQ(read_file(disk_ / "data.bin.bak"), kOriginal);
  EXPECT_EQ(disk_names(), (std::set<std::string>{"data.bin.bak", "data.bin", "filler"}));

  fs::remove(disk_ / "filler");
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Wrote 14 bytes, Hit Ctl-G to quit.")) << report(s);
  EXPECT_TRUE(s.wait_for_text(kModeRow, "ZIMB  I data.bin")) << report(s);
  EXPECT_EQ(read_file(disk_ / "data.bin"), second);
  EXPECT_EQ(read_file(disk_ / "data.bin.bak"), kOriginal);
}

// The first save makes its backup only once the new file is complete: when
// the write fails the file keeps the contents as read under its own name, no
// half-written file or backup is left, and the next save still leaves a
// backup of the file as read.
TEST_F(FullDiskTest, FailedFirstSaveKeepsTheContentsAsRead) {
  fill_disk();
  if (HasFatalFailure()) return;
  PtySession& s = start(with_files({"disk/data.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(shows(s, kOriginal));
  s.send("7a");
  const std::string edited = with_byte(kOriginal, 0, '\x7A');
  ASSERT_TRUE(shows(s, edited));
  save_fails(s);
  EXPECT_EQ(read_file(disk_ / "data.bin"), kOriginal);
  EXPECT_EQ(disk_names(), (std::set<std::string>{"data.bin", "filler"}));

  fs::remove(disk_ / "filler");
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Wrote 14 bytes, Hit Ctl-G to quit.")) << report(s);
  EXPECT_EQ(read_file(disk_ / "data.bin"), edited);
  EXPECT_EQ(read_file(disk_ / "data.bin.bak"), kOriginal);
}

// /dev/full takes no byte: file-write to it waits on the error until Ctl-G
// (keys typed meanwhile are dropped), keeps the buffer changed under its own
// file name, and leaves the device a device.
TEST_F(ZimbTest, WriteToADeviceThatIsFullReportsTheError) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  write_file(dir_ / "data.bin", kOriginal);
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  s.send("7a");
  const std::string edited = with_byte(kOriginal, 0, '\x7A');
  ASSERT_TRUE(shows(s, edited));

  s.send(kCtlXCtlW);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Write file: ")) << report(s);
  const int bells = s.bell_count();
  s.send(std::string("/dev/full") + kReturn);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, kWriteError)) << report(s);
  EXPECT_TRUE(s.wait_until([&] { return s.bell_count() == bells + 1; })) << "no beep";
  s.send("5");  // dropped while the error waits
  s.send(kCtlG);
  EXPECT_TRUE(s.wait_until([&] { return s.bell_count() == bells + 2; })) << "no second beep";
  s.send(kEscCtlV);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
  EXPECT_EQ(s.row_text(0), hex_row(0, edited.substr(0, 16)));
  EXPECT_EQ(s.row_text(kModeRow), hex_mode_line("data.bin", "data.bin", true, 1, 1));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(read_file(dir_ / "data.bin"), kOriginal);
  EXPECT_FALSE(fs::exists(dir_ / "data.bin.bak"));
}


// Another program cuts the file short while the editor shows it: the pages
// the file lost read as zeros with a message instead of ending the editor
// with a bus error, and a save asks before it writes.
TEST_F(ZimbTest, AFileCutShortWhileShownReadsZerosAndTheSaveAsks) {
  std::string bytes(3 * 4096, 'Q');
  write_file(dir_ / "data.bin", bytes);
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(s.wait_for_row(0, hex_row(0, bytes.substr(0, 16)))) << report(s);

  fs::resize_file(dir_ / "data.bin", 0);
  s.send("\x1b>");  // move-to-end: the rows there are read again
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "ERROR: File shrank on disk, its lost bytes read as 0")) << report(s);
  ASSERT_TRUE(s.wait_for_text(0, "2F10: 00 00 00 00")) << report(s);

  s.send("41");  // typed over the last byte's place: the buffer is changed
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "File data.bin changed on disk since it was read; save anyway [y/n]? "))
      << report(s);
  s.send("n\r");
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB!*")) << report(s);  // changed here, and on disk
  EXPECT_EQ(read_file(dir_ / "data.bin"), "");
  EXPECT_EQ(s.stderr_text(), "");
}

}  // namespace
}  // namespace zimb_e2e
