// On a real terminal, on the ANSI and the IBM console: two files compared run
// by run with compare-forw and compare-back, their differing bytes white on
// red in both windows; and the values pane with a value typed by
// overwrite-value, undone in one step.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

// The literal is split because a hex escape takes in every hex digit after it: "\x182" would be
// one out-of-range character. The same goes for the "B" of change-buffer.
inline constexpr const char* kCtlX2 = "\x18" "2";        // window-split
inline constexpr const char* kCtlXN = "\x18" "N";        // change-window-forw
inline constexpr const char* kCtlXB = "\x18" "B";        // change-buffer
inline constexpr const char* kCtlXGreater = "\x18>";     // compare-forw
inline constexpr const char* kCtlXLess = "\x18<";        // compare-back
inline constexpr const char* kCtlXU = "\x18" "U";        // undo
inline constexpr const char* kEscEquals = "\x1b=";       // show-values
inline constexpr const char* kEscX = "\x1b" "X";         // extended-command
inline constexpr const char* kF12 = "\x1b[24~";          // compare-forw on the PC console

constexpr int RED = 1;
constexpr int OWN = -1;
constexpr int kLowerTop = 12;  // the lower window's first row after a split

// i counts within a row of 16, not from the start of the file: byte 20 is i = 4 of the second row,
// column 25.
int digit_col(int i) { return 13 + 3 * i; }

class CompareValuesTest : public ZimbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The files must already be written, since the editor reads them as it starts.
  PtySession& open(const std::vector<std::string>& files) {
    PtyOptions options = with_files(files);
    options.env.emplace_back("ZIMB_MACHINE", GetParam());
    return start(options);
  }
};

TEST_P(CompareValuesTest, StepThroughTheDifferencesOfTwoFiles) {
  // Two runs differ: one byte at 5 and two at 20, which the echo line shows in hex as 14.
  std::string other = counting_bytes(32);
  other[5] = '\xEE';
  other[20] = other[21] = '\x55';
  write_file(dir_ / "a.bin", counting_bytes(32));
  write_file(dir_ / "b.bin", other);
  PtySession& s = open({"a.bin", "b.bin"});
  ASSERT_TRUE(ready(s));
  // The window change comes before the buffer change, so that b.bin lands in the lower window and
  // a.bin stays in the upper one.
  send_keys_apart(s, {kCtlX2, kCtlXN, kCtlXB, "b.bin", kReturn});
  ASSERT_TRUE(s.wait_for_text(kLowerTop, "EE")) << report(s);

  send_keys_apart(s, {kCtlXGreater});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Difference at 5 and 5, 1 bytes")) << report(s);
  // Wait for the colour too: the checks below read the screen just once.
  ASSERT_TRUE(s.wait_until([&] { return s.bg(0, digit_col(5)) == RED; })) << report(s);
  EXPECT_EQ(s.bg(kLowerTop, digit_col(5)), RED) << "in both windows";
  EXPECT_EQ(s.bg(0, digit_col(4)), OWN);
  EXPECT_EQ(s.bg(kLowerTop + 1, digit_col(4)), RED) << "bytes 20 and 21 in the second row";
  EXPECT_EQ(s.bg(kLowerTop + 1, digit_col(5)), RED);
  EXPECT_EQ(s.bg(kLowerTop + 1, digit_col(6)), OWN);

  // The std::string makes this compare characters, not pointers.
  send_keys_apart(s, {std::string(GetParam()) == "ibm" ? kF12 : kCtlXGreater});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Difference at 14 and 14, 2 bytes")) << report(s);
  send_keys_apart(s, {kCtlXGreater});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "No more differences")) << report(s);
  // Going back reaches 5, not 14, so the failed step forward left the position on the second run.
  send_keys_apart(s, {kCtlXLess});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Difference at 5 and 5, 1 bytes")) << report(s);
}

TEST_P(CompareValuesTest, ValuesPaneAndATypedValue) {
  write_file(dir_ / "data.bin", counting_bytes(32));
  PtySession& s = open({"data.bin"});
  ASSERT_TRUE(ready(s));
  send_keys_apart(s, {kEscEquals});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Values pane shown")) << report(s);
  int pane_top = -1;
  ASSERT_TRUE(s.wait_until([&] {
    // Bytes 00 01 read low byte first are 0100h = 256. The row found must be above 0, because the
    // mode line is then read from the row before it.
    for (int r = 0; r < kEchoRow; ++r)
      if (s.row_text(r).rfind("u16le 256 ", 0) == 0) pane_top = r;
    return pane_top > 0;
  })) << report(s);
  EXPECT_EQ(s.row_text(pane_top - 1).substr(0, 4), "ZIMB") << "the mode line right above the pane";

  // 1234h is 4660; stored high byte first it replaces 00 01 and leaves the 02 alone.
  send_keys_apart(s, {kEscX, "overwrite-value", kReturn, "u16", " ", "be", kReturn, "0x1234", kReturn});
  ASSERT_TRUE(s.wait_for_text(0, "12 34 02")) << report(s);
  ASSERT_TRUE(s.wait_for_text(pane_top, "u16be 4660")) << report(s);
  // A single undo must bring back both bytes, and the pane must follow.
  send_keys_apart(s, {kCtlXU});
  ASSERT_TRUE(s.wait_for_text(0, "00 01 02")) << report(s);
  EXPECT_TRUE(s.wait_for_text(pane_top, "u16le 256 ")) << report(s);
}

INSTANTIATE_TEST_SUITE_P(Consoles, CompareValuesTest, ::testing::Values("ansi", "ibm"));

}  // namespace
}  // namespace zimb_e2e
