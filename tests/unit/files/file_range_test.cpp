// The file-name reply grammar in each radix and buffer names made from file
// names. Reading and writing buffers is tested through the commands.
#include "files/file_range.h"

#include <climits>

#include "row_format.h"
#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

using ParseRange = FilesTest;

TEST_F(ParseRange, NameStartAndEndOrLengthInTheDisplayRadix) {
  const struct {
    uint8_t mode;
    const char* reply;
    const char* name;
    Addr start;
    Addr end;
  } cases[] = {
      {RT_HEX, "data.bin", "data.bin", 0, 0x7FFFFFFF},
      {RT_HEX, "  data.bin  ", "data.bin", 0, 0x7FFFFFFF},
      {RT_HEX, "data.bin 1f0", "data.bin", 0x1F0, 0x7FFFFFFF},
      {RT_HEX, "data.bin 100 200", "data.bin", 0x100, 0x200},
      {RT_HEX, "data.bin 100 +20", "data.bin", 0x100, 0x120},
      {RT_HEX, "data.bin 100+20", "data.bin", 0x100, 0x120},
      {RT_HEX, "data.bin 0x10 0X20", "data.bin", 0x10, 0x20},
      {RT_HEX, "a+b.bin 100 200", "a+b.bin", 0x100, 0x200},
      {RT_HEX, "data.bin 10 10", "data.bin", 0x10, 0x10},
      {RT_ASCII, "data.bin ff", "data.bin", 0xFF, 0x7FFFFFFF},
      {RT_OCTAL, "data.bin 100 +20", "data.bin", 0100, 0120},
      {RT_DECIMAL, "data.bin 100 200", "data.bin", 100, 200},
      {RT_DECIMAL, "data.bin 2147483647", "data.bin", 2147483647, 0x7FFFFFFF},
      {RT_HEX, "", "", 0, 0x7FFFFFFF},
      // A name holding blanks: in double quotes, or a backslash before each.
      {RT_HEX, "\"my backup.bin\" 0 +10", "my backup.bin", 0, 0x10},
      {RT_HEX, "\"my backup.bin\"", "my backup.bin", 0, 0x7FFFFFFF},
      {RT_HEX, "  \"say \\\"hi\\\" \\\\ \\x\" 10", "say \"hi\" \\ \\x", 0x10, 0x7FFFFFFF},
      {RT_HEX, "\"\"", "", 0, 0x7FFFFFFF},
      {RT_HEX, "my\\ backup.bin 100 200", "my backup.bin", 0x100, 0x200},
      {RT_HEX, "a\\\tb", "a\tb", 0, 0x7FFFFFFF},
      // Without blanks a name is read as typed: backslashes and quotes inside it too.
      {RT_HEX, "dir\\x 10", "dir\\x", 0x10, 0x7FFFFFFF},
      {RT_HEX, "it\"s.bin", "it\"s.bin", 0, 0x7FFFFFFF},
      {RT_HEX, "end\\", "end\\", 0, 0x7FFFFFFF},
      // Addresses are 64 bits wide: a range may start or end past 4 GiB.
      {RT_HEX, "big.bin 140000010 +20", "big.bin", 0x140000010, 0x140000030},
      {RT_HEX, "big.bin 0 80000000", "big.bin", 0, 0x80000000},
      {RT_HEX, "big.bin 7FFFFFFFFFFFFFF0 7FFFFFFFFFFFFFFF", "big.bin", 0x7FFFFFFFFFFFFFF0, 0x7FFFFFFFFFFFFFFF},
      {RT_OCTAL, "big.bin 100000000000 +7", "big.bin", 0100000000000, 0100000000007},
      {RT_DECIMAL, "big.bin 5368709120 5368709136", "big.bin", 5368709120, 5368709136},
      // With no end typed, a start past the whole-file end takes as much as a
      // whole-file read from there (never past the largest address).
      {RT_HEX, "big.bin 140000000", "big.bin", 0x140000000, 0x140000000 + 0x7FFFFFFF},
      {RT_HEX, "big.bin +140000000", "big.bin", 0x140000000, 0x140000000 + 0x7FFFFFFF},
      {RT_HEX, "big.bin 7FFFFFFFFFFFFFF0", "big.bin", 0x7FFFFFFFFFFFFFF0, 0x7FFFFFFFFFFFFFFF},
      {RT_HEX, "big.bin 80000000", "big.bin", 0x80000000, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    ed.store.current_window->w_format = format_for(c.mode, RS_BYTE);
    std::string reply = c.reply;
    Addr start = 1, end = 1;
    if (c.start > c.end) {
      EXPECT_EQ(parserange(ed, reply, start, end), FALSE) << c.reply;
      continue;
    }
    EXPECT_EQ(parserange(ed, reply, start, end), TRUE) << c.reply;
    EXPECT_EQ(reply, c.name) << c.reply;
    EXPECT_EQ(start, c.start) << c.reply;
    EXPECT_EQ(end, c.end) << c.reply;
  }
}

TEST_F(ParseRange, RefusalsShowTheAddressesInTheRadix) {
  const struct {
    uint8_t mode;
    const char* reply;
    const char* message;
  } cases[] = {
      {RT_HEX, "x 200 1f", "ERROR: Starting address (200) must preceede ending address (1F)"},
      {RT_OCTAL, "x 20 17", "ERROR: Starting address (20) must preceede ending address (17)"},
      {RT_DECIMAL, "x 31 16", "ERROR: Starting address (31) must preceede ending address (16)"},
      // A minus sign negates in 64 bits; the echo line holds 80 columns of it.
      {RT_HEX, "x -5", "ERROR: Starting address (FFFFFFFFFFFFFFFB) must preceede ending address (7FFFFFF"},
      {RT_HEX, "x 100000000 FFFFFFFF", "ERROR: Starting address (100000000) must preceede ending address (FFFFFFFF)"},
      {RT_HEX, "x 0 8000000000000000", "ERROR: Addresses cannot be negative"},
      {RT_HEX, "x 0 -1", "ERROR: Addresses cannot be negative"},
      {RT_HEX, "x 0 123456789ABCDEF0123", "ERROR: Addresses cannot be negative"},  // past 64 bits
      {RT_HEX, "x FFFFFFFFFFFFFFF0 +20", "ERROR: Starting address (FFFFFFFFFFFFFFF0) must preceede ending address (10)"},
      // What follows the name is one or two whole numbers, or nothing: a name
      // cut at a blank is never taken with what was left of it as a range.
      {RT_HEX, "my backup.bin", "ERROR: Bad number"},
      {RT_HEX, "data.bin zz 10", "ERROR: Bad number"},
      {RT_HEX, "data.bin 10 zz", "ERROR: Bad number"},
      {RT_HEX, "data.bin 10 20 30", "ERROR: Bad number"},
      {RT_HEX, "data.bin 10k", "ERROR: Bad number"},
      {RT_HEX, "data.bin 10 +", "ERROR: Bad number"},
      {RT_HEX, "data.bin -", "ERROR: Bad number"},
      {RT_OCTAL, "data.bin 17 19", "ERROR: Bad number"},
      {RT_DECIMAL, "data.bin 1f", "ERROR: Bad number"},
      {RT_HEX, "\"my backup.bin\"0", "ERROR: Bad number"},
      {RT_HEX, "\"my backup.bin 0 +10", "ERROR: No closing quote"},
  };
  for (const auto& c : cases) {
    ed.store.current_window->w_format = format_for(c.mode, RS_BYTE);
    std::string reply = c.reply;
    Addr start = 0, end = 0;
    EXPECT_EQ(parserange(ed, reply, start, end), FALSE) << c.reply;
    EXPECT_EQ(echo_line(), c.message) << c.reply;
    EXPECT_EQ(reply, c.reply);
  }
}

// A name may be as long as a path can be, and no longer.
TEST_F(ParseRange, ANameUpToThePathLimitIsTakenWhole) {
  std::string reply = std::string(PATH_MAX - 1, 'n') + " 10";
  Addr start = 0, end = 0;
  EXPECT_EQ(parserange(ed, reply, start, end), TRUE);
  EXPECT_EQ(reply, std::string(PATH_MAX - 1, 'n'));
  EXPECT_EQ(start, 0x10u);
  reply = std::string(PATH_MAX, 'n');
  EXPECT_EQ(parserange(ed, reply, start, end), FALSE);
  EXPECT_EQ(echo_line(), "ERROR: File name too long");
}

TEST(NameFromFile, TextAfterTheLastSeparatorCutTo12) {
  EXPECT_EQ(namefromfile("dir/sub/data.bin"), "data.bin");
  EXPECT_EQ(namefromfile("data.bin"), "data.bin");
  // The colon is a separator too but the backslash is not, so 13 characters remain after "c:" and
  // the last one is cut.
  EXPECT_EQ(namefromfile("c:\\dos\\file.dat"), "\\dos\\file.da");
  EXPECT_EQ(namefromfile("/tmp/averyverylongname.bin"), "averyverylon");
  // Nothing follows the last slash, so the name is empty rather than that of the directory.
  EXPECT_EQ(namefromfile("dir/"), "");
}

}  // namespace
}  // namespace zimb::test
