// The built editor watches the files it shows: another program that writes
// the file in place, or puts another file in its place, is named on the
// echo line while the editor waits for a key, with "!" on the mode line; an
// undo that would put back the file's changed bytes refuses.
#include <cstdio>

#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCtlXU = "\x18U";  // undo

TEST_F(ZimbTest, AFileChangedInPlaceIsToldAtOnceAndItsBytesAreNotUndoneTo) {
  const std::string bytes(3 * 4096, 'Q');
  write_file(dir_ / "data.bin", bytes);
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  s.send("\x15" "16\x04");  // Ctl-U 16 Ctl-D: sixteen of the file's bytes deleted
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
  ASSERT_TRUE(s.wait_quiet(100));

  {
    std::FILE* f = std::fopen((dir_ / "data.bin").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs("another program's bytes", f);
    std::fclose(f);
  }
  // No key is sent: the notice comes while the editor waits for one.
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "data.bin changed on disk")) << report(s);
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB!*")) << report(s);

  s.send(kCtlXU);
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "Undo: bytes from data.bin changed on disk; reverting to them")) << report(s);
  EXPECT_TRUE(s.wait_for_text(kModeRow, "ZIMB!*")) << report(s);
  EXPECT_EQ(s.stderr_text(), "");
}

TEST_F(ZimbTest, AnotherFileRenamedOverTheNameIsTold) {
  write_file(dir_ / "data.bin", std::string(100, 'A'));
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(s.wait_quiet(100));
  write_file(dir_ / "aside", std::string(100, 'B'));
  fs::rename(dir_ / "aside", dir_ / "data.bin");
  ASSERT_TRUE(s.wait_for_row(kEchoRow, "data.bin changed on disk")) << report(s);
  ASSERT_TRUE(s.wait_for_text(kModeRow, "ZIMB! ")) << report(s);
  EXPECT_EQ(s.stderr_text(), "");
}

}  // namespace
}  // namespace zimb_e2e
