// The row format table: lookup by mode and size, partner links, the shape of
// every column table, addresses printed and read in a radix, and numbers
// printed in a format's radix into messages.
#include "row_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace zimb {
namespace {

TEST(RowFormatTable, DisplayFormatsComeFirstAndLookUpByModeAndSize) {
  ASSERT_EQ(format_count(), 29);
  const RowFormat* t = format_table();
  struct Want { uint8_t type, size; };
  const Want display[] = {{RT_TEXT, RS_BYTE},    {RT_ASCII, RS_BYTE},    {RT_EBCDIC, RS_BYTE},
                          {RT_OCTAL, RS_BYTE},   {RT_OCTAL, RS_WORD},    {RT_OCTAL, RS_DWORD},
                          {RT_DECIMAL, RS_BYTE}, {RT_DECIMAL, RS_WORD},  {RT_DECIMAL, RS_DWORD},
                          {RT_HEX, RS_BYTE},     {RT_HEX, RS_WORD},      {RT_HEX, RS_DWORD},
                          {RT_BINARY, RS_BYTE},  {RT_BINARY, RS_WORD},   {RT_BINARY, RS_DWORD}};
  std::set<const RowFormat*> seen;
  for (const Want& w : display) {
    const RowFormat* r = format_for(w.type, w.size);
    ASSERT_NE(r, nullptr) << int(w.type) << "/" << int(w.size);
    EXPECT_EQ(r->r_type, w.type);
    EXPECT_EQ(r->r_size, w.size);
    EXPECT_LT(r - t, 15) << "a display format lies among the first 15";
    seen.insert(r);
  }
  EXPECT_EQ(seen.size(), 15u);
  EXPECT_EQ(format_text(), format_for(RT_TEXT, RS_BYTE));
  EXPECT_EQ(format_hex_bytes(), format_for(RT_HEX, RS_BYTE));

  // Character modes exist only as bytes; size code 2 and unknown modes not at all.
  EXPECT_EQ(format_for(RT_ASCII, RS_WORD), nullptr);
  EXPECT_EQ(format_for(RT_EBCDIC, RS_DWORD), nullptr);
  EXPECT_EQ(format_for(RT_TEXT, RS_WORD), nullptr);
  EXPECT_EQ(format_for(RT_HEX, 2), nullptr);
  EXPECT_EQ(format_for(0x80, RS_BYTE), nullptr);
}

TEST(RowFormatTable, PartnersPairDisplayFormatsWithTheirPatternTwins) {
  const RowFormat* t = format_table();
  for (int i = 0; i < format_count(); ++i) {
    const RowFormat* r = &t[i];
    const RowFormat* p = r->r_partner;
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->r_partner, r) << "partner of partner, format " << i;
    EXPECT_EQ(p->r_type, r->r_type) << i;
    EXPECT_EQ(p->r_size, r->r_size) << i;
    EXPECT_EQ(p->r_chars, r->r_chars) << i;
    EXPECT_STREQ(p->r_unitfmt, r->r_unitfmt) << i;
    EXPECT_STREQ(p->r_longfmt, r->r_longfmt) << i;
    EXPECT_STREQ(p->r_shortfmt, r->r_shortfmt) << i;
    if (r == format_text()) {
      EXPECT_EQ(p, r);
    } else {
      EXPECT_NE(p, r) << i;
      EXPECT_NE(i < 15, p - t < 15) << "one of each pair is a display format, " << i;
    }
  }
}

// Every unit of a display format is r_unit bytes, its text fits the 80
// columns after the address column and never runs into the next unit; the
// pattern twins keep their grid on the unit.
TEST(RowFormatTable, GeometryOfEveryFormatHoldsTogether) {
  const RowFormat* t = format_table();
  for (int i = 0; i < format_count(); ++i) {
    const RowFormat& r = t[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.r_unit, r.r_size + 1);
    EXPECT_EQ(r.r_numeric, (r.r_type == RT_OCTAL || r.r_type == RT_DECIMAL || r.r_type == RT_HEX) ? 1 : 0);
    const bool display = i < 15;
    if (!display) {
      EXPECT_EQ(r.r_align, r.r_unit);
    }
    if (!display || r.r_type == RT_TEXT) {
      EXPECT_EQ(r.r_columns[0], 0);
    }
    if (!display || r.r_type == RT_TEXT || r.r_type == RT_ASCII || r.r_type == RT_EBCDIC) continue;
    EXPECT_EQ(r.r_align, r.r_bytes);
    EXPECT_EQ(r.r_units * r.r_unit, r.r_bytes);
    EXPECT_EQ(r.r_columns[0], 13);
    for (int k = 0; k + 1 < r.r_units; ++k) EXPECT_LT(r.r_columns[k] + r.r_chars, r.r_columns[k + 1]) << k;
    EXPECT_LE(r.r_columns[r.r_units - 1] + r.r_chars, 80);
  }
}

TEST(RowFormatTable, ColumnTablesHaveTheirLengthsAndEndColumns) {
  struct Case { uint8_t type, size; int display_len, display_last, pattern_len, pattern_last; };
  const Case cases[] = {
      {RT_TEXT, RS_BYTE, 80, 79, 80, 79},     {RT_ASCII, RS_BYTE, 67, 79, 80, 79},
      {RT_EBCDIC, RS_BYTE, 67, 79, 80, 79},   {RT_OCTAL, RS_BYTE, 16, 74, 21, 80},
      {RT_OCTAL, RS_WORD, 8, 63, 12, 77},     {RT_OCTAL, RS_DWORD, 4, 50, 7, 72},
      {RT_DECIMAL, RS_BYTE, 16, 74, 21, 80},  {RT_DECIMAL, RS_WORD, 8, 56, 14, 78},
      {RT_DECIMAL, RS_DWORD, 4, 47, 8, 77},   {RT_HEX, RS_BYTE, 32, 78, 32, 80},
      {RT_HEX, RS_WORD, 8, 49, 16, 75},       {RT_HEX, RS_DWORD, 4, 41, 9, 72},
      {RT_BINARY, RS_BYTE, 4, 41, 9, 72},     {RT_BINARY, RS_WORD, 4, 64, 5, 68},
      {RT_BINARY, RS_DWORD, 2, 46, 2, 33},
  };
  for (const Case& c : cases) {
    const RowFormat* d = format_for(c.type, c.size);
    ASSERT_NE(d, nullptr);
    SCOPED_TRACE(testing::Message() << int(c.type) << "/" << int(c.size));
    EXPECT_EQ(format_column_count(d), c.display_len);
    EXPECT_EQ(d->r_columns[c.display_len - 1], c.display_last);
    if (d == format_text()) continue;
    EXPECT_EQ(format_column_count(d->r_partner), c.pattern_len);
    EXPECT_EQ(d->r_partner->r_columns[c.pattern_len - 1], c.pattern_last);
  }
  // The HEX bytes side column follows the sixteen digit pairs, one column each.
  const RowFormat* hex = format_hex_bytes();
  EXPECT_EQ(hex->r_columns[7], 34);
  EXPECT_EQ(hex->r_columns[8], 38);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(hex->r_columns[16 + i], 63 + i);
  const RowFormat* pat = hex->r_partner;
  EXPECT_EQ(pat->r_columns[15], 45);
  EXPECT_EQ(pat->r_columns[16], 48);
  EXPECT_EQ(pat->r_columns[26], 78);
  EXPECT_EQ(pat->r_columns[27], 80);
  EXPECT_EQ(format_column_count(nullptr), 0);
}

TEST(RadixMessage, PrintsOneNumberInTheFormatsRadix) {
  EXPECT_EQ(radix_message("Wrote %s lines", format_for(RT_HEX, RS_WORD)->r_longfmt, 26), "Wrote 1A lines");
  EXPECT_EQ(radix_message("Wrote %s lines", format_for(RT_OCTAL, RS_BYTE)->r_longfmt, 26), "Wrote 32 lines");
  EXPECT_EQ(radix_message("Wrote %s lines", format_for(RT_DECIMAL, RS_DWORD)->r_longfmt, 26), "Wrote 26 lines");
  EXPECT_EQ(radix_message("at %s", "%lX", 0xFFFFFFFFu), "at FFFFFFFF");
  EXPECT_EQ(radix_message("at %s", "%lu", 4000000000u), "at 4000000000");
  // Long formats print all 64 bits.
  EXPECT_EQ(radix_message("at %s", "%lX", 0x140000010u), "at 140000010");
  EXPECT_EQ(radix_message("at %s", "%lo", 0x100000000u), "at 40000000000");
  EXPECT_EQ(radix_message("at %s", "%lu", ~Addr{0}), "at 18446744073709551615");
  EXPECT_EQ(radix_message("%s, %s", "%lX", {0x100000000u, 0xFFFFFFFFu}), "100000000, FFFFFFFF");
  // A 16-bit format prints the low 16 bits, as a negative 16-bit value shows.
  EXPECT_EQ(radix_message("%s", "%X", 0xFFFFFF80u), "FF80");
  EXPECT_EQ(radix_message("%s", "%o", 0x1FFFFu), "177777");
  EXPECT_EQ(radix_message("%s", "%u", 0x10005u), "5");
  EXPECT_EQ(radix_message("%s", "%X", 0x1234500007FFFu), "7FFF");
}

TEST(AddrText, PrintsAllSixtyFourBitsInTheRadixPadded) {
  const struct {
    Addr value;
    unsigned radix;
    size_t width;
    char pad;
    bool lower;
    const char* text;
  } cases[] = {
      {0, 16, 0, ' ', false, "0"},
      {0x1F, 16, 8, '0', false, "0000001F"},
      {0x140000010u, 16, 8, '0', false, "140000010"},  // wider than asked: no digit lost
      {0xFFFFFFFFu, 16, 0, ' ', false, "FFFFFFFF"},
      {0x100000000u, 16, 0, ' ', false, "100000000"},
      {~Addr{0}, 16, 0, ' ', false, "FFFFFFFFFFFFFFFF"},
      {0xABCDEF012u, 16, 11, ' ', true, "  abcdef012"},
      {0x100000000u, 8, 0, ' ', false, "40000000000"},
      {~Addr{0}, 8, 0, ' ', false, "1777777777777777777777"},
      {5368709136u, 10, 11, ' ', false, " 5368709136"},
      {~Addr{0}, 10, 0, ' ', false, "18446744073709551615"},
      {255, 7, 0, ' ', false, "FF"},  // any other radix prints hexadecimal
  };
  for (const auto& c : cases) EXPECT_EQ(addr_text(c.value, c.radix, c.width, c.pad, c.lower), c.text) << c.text;
}

TEST(ScanAddr, ReadsSixtyFourBitsAsAFormattedScanDoes) {
  const struct {
    const char* text;
    unsigned radix;
    bool ok;
    Addr value;
    bool negative;
    size_t end;  // where reading stopped
  } cases[] = {
      {"140000010", 16, true, 0x140000010u, false, 9},
      {"  0x140000010 rest", 16, true, 0x140000010u, false, 13},
      {"FFFFFFFFFFFFFFFF", 16, true, ~Addr{0}, false, 16},
      {"10000000000000000", 16, true, ~Addr{0}, false, 17},  // past 64 bits: held at the largest
      {"123456789ABCDEF0123", 16, true, ~Addr{0}, false, 19},
      {"-5", 16, true, 5, true, 2},
      {"+20", 16, true, 0x20, false, 3},
      {"\t5368709120,", 10, true, 5368709120u, false, 11},
      {"18446744073709551615", 10, true, ~Addr{0}, false, 20},
      {"18446744073709551616", 10, true, ~Addr{0}, false, 20},
      {"400000000009", 8, true, 040000000000u, false, 11},  // 9 is no octal digit
      {"0x", 16, true, 0, false, 1},  // the 0 alone
      {"fg", 16, true, 0xF, false, 1},
      {"", 16, false, 0, false, 0},
      {"  - 5", 16, false, 0, false, 0},
      {"z1", 16, false, 0, false, 0},
      {"9", 8, false, 0, false, 0},
  };
  for (const auto& c : cases) {
    size_t pos = 0;
    Addr value = 77;
    bool negative = false;
    EXPECT_EQ(scan_addr(c.text, pos, c.radix, value, negative), c.ok) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 77u) << c.text;
    EXPECT_EQ(negative, c.negative) << c.text;
  }
  // Reading goes on from where the last number ended.
  size_t pos = 4;
  Addr value = 0;
  bool negative = false;
  ASSERT_TRUE(scan_addr("name 100000000 +10", pos, 16, value, negative));
  EXPECT_EQ(value, 0x100000000u);
  ASSERT_TRUE(scan_addr("name 100000000 +10", pos, 16, value, negative));
  EXPECT_EQ(value, 0x10u);
  EXPECT_EQ(pos, 18u);
}

TEST(RadixMessage, TemplateTextIsNeverTreatedAsAPrintFormat) {
  // Only "%s" takes the number and "%%" is a percent sign; other conversions
  // stay as written instead of reading arguments that were never passed.
  EXPECT_EQ(radix_message("100%% of %s, %d %n %x", "%lX", 255), "100% of FF, %d %n %x");
  // With one number, a later "%s" (a file name, say) is left for the caller.
  EXPECT_EQ(radix_message("Read %s bytes of %s", "%lo", 8), "Read 10 bytes of %s");
  EXPECT_EQ(radix_message("trailing %", "%lX", 1), "trailing %");
  EXPECT_EQ(radix_message("no number", "%lX", 1), "no number");
}

TEST(RadixMessage, SeveralNumbersFillThePlaceholdersInOrder) {
  EXPECT_EQ(radix_message("Cursor: %s, Mark: %s,  Buffer Size: %s, File Size: %s", "%lX", {0x10, 0x4, 0x100, 0xFF}),
            "Cursor: 10, Mark: 4,  Buffer Size: 100, File Size: FF");
  EXPECT_EQ(radix_message("(%s) must preceede (%s)", "%lu", {7, 3}), "(7) must preceede (3)");
  EXPECT_EQ(radix_message("%s and %s", "%lX", {1}), "1 and %s");
}

}  // namespace
}  // namespace zimb
