// The row format table: lookup by mode and size, partner links, the shape of
// every column table, and numbers printed in a format's radix into messages.
#include "display/row_format.h"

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
  // A 16-bit format prints the low 16 bits, as a negative 16-bit value shows.
  EXPECT_EQ(radix_message("%s", "%X", 0xFFFFFF80u), "FF80");
  EXPECT_EQ(radix_message("%s", "%o", 0x1FFFFu), "177777");
  EXPECT_EQ(radix_message("%s", "%u", 0x10005u), "5");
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
