// The file-name reply grammar in each radix and buffer names made from file
// names. Reading and writing buffers is tested through the commands.
#include "files/file_range.h"

#include "display/row_format.h"
#include "unit/files/files_fixture.h"

namespace zimb::test {
namespace {

using ParseRange = FilesTest;

TEST_F(ParseRange, NameStartAndEndOrLengthInTheDisplayRadix) {
  const struct {
    uint8_t mode;
    const char* reply;
    const char* name;
    uint32_t start;
    uint32_t end;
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
      {RT_HEX, "data.bin zz 10", "data.bin", 0, 0x7FFFFFFF},
      {RT_ASCII, "data.bin ff", "data.bin", 0xFF, 0x7FFFFFFF},
      {RT_OCTAL, "data.bin 100 +20", "data.bin", 0100, 0120},
      {RT_OCTAL, "data.bin 17 19", "data.bin", 017, 1},
      {RT_DECIMAL, "data.bin 100 200", "data.bin", 100, 200},
      {RT_DECIMAL, "data.bin 2147483647", "data.bin", 2147483647, 0x7FFFFFFF},
      {RT_HEX, "", "", 0, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    ed.store.current_window->w_format = format_for(c.mode, RS_BYTE);
    std::string reply = c.reply;
    uint32_t start = 1, end = 1;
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
      {RT_HEX, "x -5", "ERROR: Starting address (FFFFFFFB) must preceede ending address (7FFFFFFF)"},
      {RT_HEX, "x 0 80000000", "ERROR: Addresses cannot be negative"},
      {RT_HEX, "x 0 -1", "ERROR: Addresses cannot be negative"},
      {RT_HEX, "x 0 123456789", "ERROR: Addresses cannot be negative"},
  };
  for (const auto& c : cases) {
    ed.store.current_window->w_format = format_for(c.mode, RS_BYTE);
    std::string reply = c.reply;
    uint32_t start = 0, end = 0;
    EXPECT_EQ(parserange(ed, reply, start, end), FALSE) << c.reply;
    EXPECT_EQ(echo_line(), c.message) << c.reply;
    EXPECT_EQ(reply, c.reply);
  }
}

TEST(NameFromFile, TextAfterTheLastSeparatorCutTo12) {
  EXPECT_EQ(namefromfile("dir/sub/data.bin"), "data.bin");
  EXPECT_EQ(namefromfile("data.bin"), "data.bin");
  EXPECT_EQ(namefromfile("c:\\dos\\file.dat"), "\\dos\\file.da");
  EXPECT_EQ(namefromfile("/tmp/averyverylongname.bin"), "averyverylon");
  EXPECT_EQ(namefromfile("dir/"), "");
}

}  // namespace
}  // namespace zimb::test
