// Searching and replacing on a real terminal, typed as a person types it: the
// pattern on the echo line with its don't-care digit, the match reported and
// the cursor put on it, and a query replace answered with keys, a cursor key
// among them, with the file's bytes redrawn.
#include "e2e/file_screen.h"
#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

inline constexpr const char* kEscS = "\x1b" "S";        // search-forw
inline constexpr const char* kEscT = "\x1b" "T";        // search-again
inline constexpr const char* kEscPercent = "\x1b" "%";  // replace

const std::string kBytes = std::string("\x00\x41\x03\x10\x41\x13\x20\x41\xF3\x30\x41\x04", 12);

TEST_F(ZimbTest, SearchShowsThePatternAndFindsEachMatch) {
  write_file(dir_ / "data.bin", kBytes);
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));
  ASSERT_TRUE(s.wait_for_row(0, hex_row(0, kBytes))) << report(s);

  s.send(kEscS);
  ASSERT_TRUE(s.wait_for_row(kEchoRow, std::string(" Search String; Curs = 0, 1 Len = 0 => ").append(41, ' ')))
      << report(s);
  s.send("41?3");
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, " Search String; Curs = 2, 1 Len = 2 => 41 ?3 ")) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(kEchoRow, 45)) << report(s);  // on the next byte's first digit

  s.send(kReturn);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Pattern found at 1 ")) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(0, 16)) << report(s);  // the first digit of byte 1
  s.send(kEscT);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Pattern found at 4 ")) << report(s);
  s.send(kEscT);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Pattern found at 7 ")) << report(s);
  s.send(kEscT);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Not found ")) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(0, 34)) << report(s);  // still on byte 7
}

TEST_F(ZimbTest, QueryReplaceAsksAtEachMatchAndIgnoresACursorKey) {
  write_file(dir_ / "data.bin", kBytes);
  PtySession& s = start(with_files({"data.bin"}));
  ASSERT_TRUE(ready(s));

  s.send(kEscPercent);
  s.send("41");
  s.send(kReturn);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Replace String; Curs = 0, 1 Len = 0 => ")) << report(s);
  s.send("5a");
  s.send(kReturn);
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Found at 1, (R)eplace, (S)kip, (A)ll, (O)ne, (Q)uit.")) << report(s);
  s.send("r");
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Found at 4, (R)eplace, (S)kip, (A)ll, (O)ne, (Q)uit.")) << report(s);
  // An arrow key is one key that answers nothing: the question stays.
  s.send(kUpArrow);
  ASSERT_TRUE(s.wait_quiet(200));
  EXPECT_TRUE(row_starts_with(s, kEchoRow, "Found at 4,")) << report(s);
  s.send("s");
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "Found at 7,")) << report(s);
  s.send("q");
  ASSERT_TRUE(wait_for_prefix(s, kEchoRow, "1 replacement done ")) << report(s);
  std::string want = kBytes;
  want[1] = '\x5A';
  ASSERT_TRUE(s.wait_for_row(0, hex_row(0, want))) << report(s);
  EXPECT_TRUE(s.wait_for_cursor(0, 13)) << report(s);  // back where the replace started
  EXPECT_EQ(read_file(dir_ / "data.bin"), kBytes) << "written without a save";
}

}  // namespace
}  // namespace zimb_e2e
