// Colours on a real terminal, on the ANSI and the IBM console: a changed byte
// in bold red, the region on cyan, the match just found on yellow until the
// next key; with NO_COLOR set nothing is coloured.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

inline constexpr const char* kEscF = "\x1b" "F";     // move-forw-unit
inline constexpr const char* kEscLess = "\x1b" "<";  // move-to-begining
inline constexpr const char* kEscS = "\x1b" "S";     // search-forw

// The terminal's palette: 1 red, 3 yellow, 6 cyan; -1 its own colour.
constexpr int RED = 1;
constexpr int YELLOW = 3;
constexpr int CYAN = 6;
constexpr int OWN = -1;

// HEX bytes rows: byte i's digits at 13 + 3i, its side character at 63 + i.
int digit_col(int i) { return 13 + 3 * i; }
int side_col(int i) { return 63 + i; }

class ColorsTest : public ZimbTest, public ::testing::WithParamInterface<const char*> {
 protected:
  PtySession& open(std::vector<std::pair<std::string, std::string>> env = {}) {
    write_file(dir_ / "data.bin", counting_bytes(32));
    PtyOptions options = with_files({"data.bin"});
    options.env = std::move(env);
    options.env.emplace_back("ZIMB_MACHINE", GetParam());
    return start(options);
  }
};

TEST_P(ColorsTest, ChangedByteRegionAndMatch) {
  PtySession& s = open();
  ASSERT_TRUE(ready(s));
  send_keys_apart(s, {kEscF, "f", "f"});  // byte 1 becomes FF
  ASSERT_TRUE(s.wait_until([&] { return s.fg(0, digit_col(1)) == RED; })) << report(s);
  EXPECT_TRUE(s.is_bold(0, digit_col(1)));
  EXPECT_EQ(s.fg(0, digit_col(1) + 1), RED);
  EXPECT_EQ(s.fg(0, side_col(1)), RED);
  EXPECT_EQ(s.fg(0, digit_col(0)), OWN);
  EXPECT_EQ(s.fg(0, digit_col(2)), OWN);
  EXPECT_TRUE(s.row_all_reverse(kModeRow)) << "the mode line stays in inverse video";

  send_keys_apart(s, {kEscLess, kEscDot, kEscF, kEscF});  // the region: bytes 0 and 1
  ASSERT_TRUE(s.wait_until([&] { return s.bg(0, digit_col(1)) == CYAN; })) << report(s);
  EXPECT_EQ(s.bg(0, digit_col(0)), CYAN);
  EXPECT_EQ(s.bg(0, digit_col(0) + 2), CYAN) << "the blank between its bytes";
  EXPECT_EQ(s.bg(0, side_col(0)), CYAN);
  EXPECT_EQ(s.bg(0, digit_col(2)), OWN);

  send_keys_apart(s, {kEscS, "0", "5", kReturn});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Pattern found at 5 ")) << report(s);
  ASSERT_TRUE(s.wait_until([&] { return s.bg(0, digit_col(5)) == YELLOW; })) << report(s);
  EXPECT_EQ(s.bg(0, side_col(5)), YELLOW);
  EXPECT_EQ(s.bg(0, digit_col(6)), OWN);
  send_keys_apart(s, {kEscF});
  EXPECT_TRUE(s.wait_until([&] { return s.bg(0, digit_col(5)) != YELLOW; })) << "gone with the next key";
  EXPECT_EQ(s.bg(0, digit_col(5)), CYAN) << "in the region now";
}

TEST_P(ColorsTest, NoColorShowsNone) {
  PtySession& s = open({{"NO_COLOR", "1"}});
  ASSERT_TRUE(ready(s));
  send_keys_apart(s, {kEscF, "f", "f", kEscLess, kEscDot, kEscF, kEscF, kEscS, "0", "5", kReturn});
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Pattern found at 5 ")) << report(s);
  ASSERT_TRUE(s.wait_quiet(150));
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(s.fg(r, c), OWN) << "row " << r << ", column " << c << "\n" << report(s);
      ASSERT_EQ(s.bg(r, c), OWN) << "row " << r << ", column " << c;
      // Bold is no colour: the current window's mode line keeps it.
      ASSERT_EQ(s.is_bold(r, c), r == kModeRow) << "row " << r << ", column " << c;
    }
  for (const char* color : {"\x1b[0;3", "\x1b[0;4", "\x1b[0;1;3", "\x1b[0;1;4"})
    EXPECT_EQ(s.raw_output().find(color), std::string::npos) << "a colour sent: " << color;
}

INSTANTIATE_TEST_SUITE_P(Consoles, ColorsTest, ::testing::Values("ansi", "ibm"));

}  // namespace
}  // namespace zimb_e2e
