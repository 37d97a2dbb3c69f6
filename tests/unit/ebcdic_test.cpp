// The EBCDIC table: the character shown for every code, the lowest code a
// character enters, and the message for a character without one.
#include "ebcdic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace zimb {
namespace {

TEST(EbcdicTable, ShowsTheListedCharactersAndDotElsewhere) {
  const std::pair<int, const char*> listed[] = {
      {0x40, " "},    {0x4C, "<(+"},  {0x50, "&"},         {0x5A, "!$*);^"},    {0x60, "-/"},
      {0x6A, "|"},    {0x6C, "%_>?"}, {0x75, "'"},         {0x79, "`:#@,=\""},  {0x81, "abcdefghi"},
      {0x91, "jklmnopqr"}, {0xA1, "~"}, {0xA2, "stuvwxyz"}, {0xC0, "{"},       {0xC1, "ABCDEFGHI"},
      {0xD0, "}"},    {0xD1, "JKLMNOPQR"}, {0xE0, "\\"},   {0xE2, "STUVWXYZ"}, {0xF0, "0123456789"},
  };
  char expected[256];
  std::memset(expected, '.', sizeof expected);
  for (const auto& [code, chars] : listed) std::memcpy(expected + code, chars, std::strlen(chars));
  for (int code = 0; code < 256; ++code) EXPECT_EQ(ebcdic_table[code], expected[code]) << std::hex << code;
  // Where this table departs from the usual code page.
  EXPECT_EQ(ebcdic_table[0x4F], '.');
  EXPECT_EQ(ebcdic_table[0x6B], '.');
  EXPECT_EQ(ebcdic_table[0x5F], '^');
  EXPECT_EQ(ebcdic_table[0x6A], '|');
  EXPECT_EQ(ebcdic_table[0x75], '\'');
  EXPECT_EQ(ebcdic_table[0x7D], ',');
  EXPECT_EQ(ebcdic_table[0xB0], '.');
  EXPECT_EQ(ebcdic_table[0xBA], '.');
  EXPECT_EQ(ebcdic_table[0xBB], '.');
}

TEST(EbcdicCode, FindsTheLowestCodeShownAsTheCharacter) {
  const std::pair<char, uint8_t> cases[] = {{'.', 0x00}, {',', 0x7D}, {'A', 0xC1}, {'z', 0xA9}, {' ', 0x40}};
  for (const auto& [c, want] : cases) {
    uint8_t code = 0xEE;
    EXPECT_TRUE(ebcdic_code(c, code)) << c;
    EXPECT_EQ(code, want) << c;
  }
  for (int code = 0; code < 256; ++code) {
    if (ebcdic_table[code] == '.') continue;
    uint8_t found = 0;
    EXPECT_TRUE(ebcdic_code(ebcdic_table[code], found));
    EXPECT_EQ(found, code);
  }
  uint8_t untouched = 0xEE;
  EXPECT_FALSE(ebcdic_code('[', untouched));
  EXPECT_FALSE(ebcdic_code(static_cast<char>(0x80), untouched));
}

TEST(EbcdicMissing, MessageShowsTheCodeInTheWindowsRadix) {
  EXPECT_EQ(ebcdic_missing_message("%X", '['), "ERROR: Character 5B not found in EBCDIC table\n");
  EXPECT_EQ(ebcdic_missing_message("%o", '['), "ERROR: Character 133 not found in EBCDIC table\n");
  EXPECT_EQ(ebcdic_missing_message("%u", '['), "ERROR: Character 91 not found in EBCDIC table\n");
  // A character from 0x80 up is a negative byte widened to 16 bits.
  EXPECT_EQ(ebcdic_missing_message("%X", static_cast<char>(0x80)), "ERROR: Character FF80 not found in EBCDIC table\n");
  EXPECT_EQ(ebcdic_missing_message("%u", static_cast<char>(0xFF)), "ERROR: Character 65535 not found in EBCDIC table\n");
}

}  // namespace
}  // namespace zimb
