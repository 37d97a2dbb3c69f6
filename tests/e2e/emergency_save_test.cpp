// The emergency save of the real program lands whatever stands in its way: a
// file cut short by another program since it was read, a directory the user
// may not write, a full disk. Away from its file the save goes to the state
// directory, then /var/tmp, under the file's whole path, and standard error
// says where every buffer went, its names in caret pairs.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e/as_user_session.h"
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

// The name a file's save has away from its directory: its whole path, each
// '/' written '%', and ".save".
std::string name_away(const fs::path& file) {
  std::string name = file.string();
  for (char& c : name) c = c == '/' ? '%' : c;
  return name + ".save";
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

// Hangs up on the editor after typing over the first byte; true once it has
// ended by the signal.
::testing::AssertionResult hung_up(PtySession& s) {
  s.send("7a");
  if (!s.wait_for_text(kModeRow, "ZIMB *")) return ::testing::AssertionFailure() << "no change; " << report(s);
  s.signal(SIGHUP);
  const auto status = s.wait_exit();
  if (!status) return ::testing::AssertionFailure() << "still running; " << report(s);
  return ended_by_signal(s, *status, SIGHUP);
}

class EmergencyAway : public AsUserTest {};

// A file cut short outside the editor since it was read: the bytes it lost
// are saved as zeros (what the screen shows for them), the typed byte with
// them, instead of a failed save.
TEST_F(ZimbTest, AFileCutShortIsSavedWithZerosForWhatItLost) {
  constexpr size_t kSize = 200000, kLeft = 70000;  // the cut falls in the second chunk
  const std::string bytes = counting_bytes(kSize);
  write_file(dir_ / "t.bin", bytes);
  PtySession& s = start(with_files({"t.bin"}));
  ASSERT_TRUE(ready(s));
  s.send("7a");
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
  fs::resize_file(dir_ / "t.bin", kLeft);
  s.signal(SIGHUP);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_TRUE(ended_by_signal(s, *status, SIGHUP));
  std::string want = bytes;
  want[0] = 'z';
  std::fill(want.begin() + kLeft, want.end(), '\0');
  const auto saved = read_file(dir_ / "t.bin.save");
  ASSERT_TRUE(saved.has_value()) << s.stderr_text();
  EXPECT_EQ(saved->size(), want.size());
  EXPECT_TRUE(*saved == want) << "the saved bytes differ from the buffer's";
  EXPECT_EQ(s.stderr_text(), "zimb: saved t.bin to t.bin.save\n");
}

// The directory of the file takes nothing: the save goes to the state
// directory, made private on the way, and standard error names the file
// and where it went.
TEST_F(EmergencyAway, ADirectoryThatTakesNothingSendsTheSaveToTheStateDirectory) {
  write_file(dir_ / "t.bin", "ABCDEFGH");
  const fs::path home = dir_ / "home";
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chown((dir_ / "t.bin").c_str(), kNobody, kNobody), 0);
  PtySession& s = start_as_user({"t.bin"}, false, {{"HOME", home.string()}});
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(hung_up(s));
  const fs::path saved_dir = home / ".local/state/zimb/saved";
  const fs::path saved = saved_dir / name_away(dir_ / "t.bin");
  EXPECT_EQ(read_file(saved), "zBCDEFGH");
  EXPECT_EQ(mode_of(saved), 0600u);
  for (const fs::path& d : {home / ".local", home / ".local/state", home / ".local/state/zimb", saved_dir})
    EXPECT_EQ(mode_of(d), 0700u) << d;
  EXPECT_FALSE(fs::exists(dir_ / "t.bin.save"));
  EXPECT_EQ(read_file(dir_ / "t.bin"), "ABCDEFGH");
  EXPECT_EQ(s.stderr_text(), "zimb: cannot write t.bin.save: Permission denied\n"
                             "zimb: saved t.bin (" + (dir_ / "t.bin").string() + ") to " + saved.string() + "\n");
}

// Neither the file's directory nor the state directory takes it: /var/tmp
// does. A save already there under that name is kept, and this one gets
// the next.
TEST_F(EmergencyAway, WithoutAStateDirectoryTheSaveGoesToVarTmp) {
  if (!fs::is_directory("/var/tmp")) GTEST_SKIP() << "no /var/tmp here";
  write_file(dir_ / "t.bin", "ABCDEFGH");
  ASSERT_EQ(::chown((dir_ / "t.bin").c_str(), kNobody, kNobody), 0);
  const fs::path older = fs::path("/var/tmp") / name_away(dir_ / "t.bin");
  write_file(older, "older");
  const fs::path saved = older.string() + ".1";
  PtySession& s = start_as_user({"t.bin"}, false, {{"XDG_STATE_HOME", (dir_ / "state").string()}});
  ASSERT_TRUE(ready(s));
  const bool ended = hung_up(s);
  const auto older_now = read_file(older), saved_now = read_file(saved);
  const mode_t saved_mode = saved_now ? mode_of(saved) : 0;
  fs::remove(older);
  fs::remove(saved);
  ASSERT_TRUE(ended);
  EXPECT_EQ(older_now, "older");
  EXPECT_EQ(saved_now, "zBCDEFGH");
  EXPECT_EQ(saved_mode, 0600u);
  EXPECT_EQ(s.stderr_text(), "zimb: cannot write t.bin.save: Permission denied\n"
                             "zimb: cannot write " + (dir_ / "state/zimb/saved").string() + ": Permission denied\n"
                             "zimb: saved t.bin (" + (dir_ / "t.bin").string() + ") to " + saved.string() + "\n");
}

// A full disk under the file: the part written there is removed and the
// whole save lands in the state directory.
TEST_F(ZimbTest, AFullDiskSendsTheSaveAwayAndLeavesNoPartOfIt) {
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs";
  const std::string bytes = counting_bytes(30000);
  write_file(small / "t.bin", bytes);
  write_file(small / "filler", std::string(20000, 'f'));
  PtySession& s = start(with_files({"small/t.bin"}));
  const bool started = ready(s);
  const bool ended = started && hung_up(s);
  const auto entries = std::distance(fs::directory_iterator(small), fs::directory_iterator());
  ::umount2(small.c_str(), MNT_DETACH);
  ASSERT_TRUE(started);
  ASSERT_TRUE(ended);
  EXPECT_EQ(entries, 2) << "a part of the save was left on the full disk";
  const fs::path saved = dir_ / ".local/state/zimb/saved" / name_away(dir_ / "small/t.bin");
  std::string want = bytes;
  want[0] = 'z';
  EXPECT_TRUE(read_file(saved) == want) << s.stderr_text();
  EXPECT_EQ(s.stderr_text(), "zimb: cannot write small/t.bin.save: No space left on device\n"
                             "zimb: saved t.bin (" + (dir_ / "small/t.bin").string() + ") to " + saved.string() + "\n");
}

// A file name with control bytes (an escape sequence among them) reaches
// standard error in caret pairs: the name cannot drive the terminal.
TEST_F(ZimbTest, NamesOnStandardErrorShowControlBytesAsCaretPairs) {
  const std::string name = "t\x1b]0;x\x07.bin";
  write_file(dir_ / name, "ABCDEFGH");
  PtySession& s = start(with_files({name}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(hung_up(s));
  EXPECT_EQ(read_file(dir_ / (name + ".save")), "zBCDEFGH");
  const std::string err = s.stderr_text();
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_EQ(err.find('\x07'), std::string::npos) << err;
  EXPECT_NE(err.find("to t^[]0;x^G.bin.save\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace zimb_e2e
