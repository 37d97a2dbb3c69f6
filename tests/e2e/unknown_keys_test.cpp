// Keys no console has, sent by the terminal to the real program: on the
// ANSI and the PC console each is one bad key, in the hex and the ASCII
// view, and no byte of its sequence reaches the file.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

class UnknownKeysTest : public ZimbTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownKeysTest, AreOneBadKeyAndChangeNothing) {
  write_file(dir_ / "data.bin", "ABCDEFGH");
  PtyOptions options = with_files({"data.bin"});
  options.env.emplace_back("ZIMB_MACHINE", GetParam());
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  for (const char* view : {"", "\x1b\x01"}) {  // hex, then Esc,Ctl-A display-ascii
    s.send(view);
    ASSERT_TRUE(s.wait_quiet(150));
    const std::string row = s.row_text(0);
    for (const char* key : {"\x1b[1;6A", "\x1b[25~", "\x1b[97;6u", "\x1bOx"}) {
      s.send(kEscCtlV);  // a message to be replaced
      ASSERT_TRUE(s.wait_for_row(kEchoRow, kVersion)) << report(s);
      s.send(key);
      ASSERT_TRUE(s.wait_for_text(kEchoRow, "ERROR: bad key = , 480")) << key + 1 << "\n" << report(s);
      ASSERT_TRUE(s.wait_quiet(100));
      EXPECT_EQ(s.row_text(0), row) << key + 1;
      EXPECT_EQ(s.row_text(kModeRow).substr(0, 6), "ZIMB  ") << key + 1;
    }
  }
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(read_file(dir_ / "data.bin"), "ABCDEFGH");
}

INSTANTIATE_TEST_SUITE_P(Consoles, UnknownKeysTest, ::testing::Values("ansi", "ibm"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace zimb_e2e
