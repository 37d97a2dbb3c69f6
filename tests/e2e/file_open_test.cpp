// Opening files named on the command line of the real program: a FIFO
// without a writer leaves the editor waiting with a message that Ctl-G
// stops, and shows what a writer sends once it comes; run as an ordinary
// user, a file that cannot be read gets a buffer without its name, and one
// that cannot be written opens read-only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/as_user_session.h"
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

// The mode line of a window on an unchanged buffer with the cursor at 0, its
// access field ("[RW]", "[RO]") as given.
std::string mode_line(const std::string& bname, const std::string& fname, const std::string& access) {
  std::string line = hex_mode_line(bname, fname, false, 0, 1);
  line.replace(line.find("[RW]"), 4, access);
  return line;
}

// Nobody writes: the editor says what it waits for, and Ctl-G gives an empty
// buffer that bears the FIFO's name but is read-only; the editor goes on.
TEST_F(ZimbTest, AFifoWithoutAWriterWaitsUntilCtlG) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  PtySession& s = start(with_files({"pipe"}));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Waiting for data from pipe, Hit Ctl-G to quit.")) << report(s);
  s.send(kCtlG);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Read 0 bytes, Hit Ctl-G to quit.")) << report(s);
  EXPECT_TRUE(s.wait_for_row(kModeRow, mode_line("pipe", "pipe", "[RO]"))) << report(s);
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(describe_status(*status), "exited with 0");
}

// A writer that comes while the editor waits: its bytes show once it closes.
TEST_F(ZimbTest, AFifoShowsWhatItsWriterSends) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  PtySession& s = start(with_files({"pipe"}));
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Waiting for data from pipe, Hit Ctl-G to quit.")) << report(s);
  const std::string sent = "hello, fifo\n";
  const int fd = ::open((dir_ / "pipe").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0) << "the editor does not hold the FIFO open";
  ASSERT_EQ(::write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ::close(fd);
  ASSERT_TRUE(s.wait_for_row(0, hex_row(0, sent))) << report(s);
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "Read C bytes, Hit Ctl-G to quit.")) << report(s);
  EXPECT_TRUE(s.wait_for_row(kModeRow, mode_line("pipe", "pipe", "[RW]"))) << report(s);
}

// On the PC console the editor first says how many special keys it bound.
// Started on a new file, whose read says nothing after it, the message stays
// on the echo line; started on a FIFO it gives way to the wait. Its text's
// line end never reaches the screen as a caret pair.
TEST_F(ZimbTest, TheSpecialKeysMessageNeverShowsItsLineEnd) {
  {
    PtySession& s = start(with_files({"new.bin"}), true);
    ASSERT_TRUE(ready(s));
    // A count, then the message's text and nothing else on the row.
    std::string echo = s.row_text(kEchoRow);
    echo.erase(echo.find_last_not_of(' ') + 1);
    const size_t count = echo.find_first_not_of("0123456789");
    EXPECT_GT(count, 0u) << report(s);
    EXPECT_EQ(echo.substr(count), " special keys bound") << report(s);
    EXPECT_EQ(s.raw_output().find("^J"), std::string::npos) << report(s);
  }
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  PtySession& s = start(with_files({"pipe"}), true);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Waiting for data from pipe, Hit Ctl-G to quit.")) << report(s);
  s.send(kCtlG);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "Read 0 bytes, Hit Ctl-G to quit.")) << report(s);
  EXPECT_EQ(s.raw_output().find("^J"), std::string::npos) << report(s);
}

// A file the user may not read: the error on the echo line, and a buffer
// named after it but without its file name, which no save can write over
// the file.
TEST_F(AsUserTest, AFileThatCannotBeReadIsNotTakenForEmpty) {
  write_file(dir_ / "secret.bin", "private");
  fs::permissions(dir_ / "secret.bin", fs::perms::owner_read | fs::perms::owner_write);
  PtySession& s = start_as_user({"secret.bin"});
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "ERROR: Cannot read secret.bin: Permission denied")) << report(s);
  EXPECT_EQ(s.row_text(kModeRow), mode_line("secret.bin", "", "[RW]"));
  s.send("41");
  s.send(kCtlXCtlS);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "ERROR: No file name")) << report(s);
  EXPECT_EQ(read_file(dir_ / "secret.bin"), "private");
}

// On the PC console the error replaces the count of special keys bound, and
// that message's line end never showed as a caret pair meanwhile.
TEST_F(AsUserTest, OnThePcConsoleTheErrorFollowsTheSpecialKeysMessage) {
  write_file(dir_ / "secret.bin", "private");
  fs::permissions(dir_ / "secret.bin", fs::perms::owner_read | fs::perms::owner_write);
  PtySession& s = start_as_user({"secret.bin"}, true);
  ASSERT_TRUE(ready(s));
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "ERROR: Cannot read secret.bin: Permission denied")) << report(s);
  EXPECT_NE(s.raw_output().find("special keys bound"), std::string::npos);
  EXPECT_EQ(s.raw_output().find("^J"), std::string::npos) << report(s);
}

// A file the user may read but not write opens read-only and says why.
TEST_F(AsUserTest, AFileThatCannotBeWrittenOpensReadOnly) {
  write_file(dir_ / "locked.bin", "ABCDEFGH");
  PtySession& s = start_as_user({"locked.bin"});
  ASSERT_TRUE(ready(s));
  EXPECT_EQ(s.row_text(0), hex_row(0, "ABCDEFGH"));
  EXPECT_TRUE(row_starts_with(s, kEchoRow, "File is read only: Permission denied")) << report(s);
  EXPECT_EQ(s.row_text(kModeRow), mode_line("locked.bin", "locked.bin", "[RO]"));
  s.send("7");
  EXPECT_TRUE(s.wait_for_row(kEchoRow, "ERROR: Buffer can not be modified")) << report(s);
  EXPECT_EQ(read_file(dir_ / "locked.bin"), "ABCDEFGH");
}

}  // namespace
}  // namespace zimb_e2e
