// The layout rule of rows of any width: it gives every 80-column table of the
// constant formats column for column, and the bytes a row holds in terminals
// 80, 132 and 240 columns wide.
#include "display/row_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace zimb {
namespace {

const char* mode_name(const RowFormat* r) {
  switch (r->r_type) {
    case RT_TEXT: return "text";
    case RT_ASCII: return "ascii";
    case RT_EBCDIC: return "ebcdic";
    case RT_OCTAL: return "octal";
    case RT_DECIMAL: return "decimal";
    case RT_HEX: return "hex";
    default: return "binary";
  }
}

// Every unit (and every side character of HEX bytes) of each constant
// format's row, display and pattern entry, stands where the rule puts it for
// that record's own mode, unit and width: the tables are made at compile time
// from a shape written beside each, and this holds the two together.
TEST(RowLayout, TheRuleGivesEvery80ColumnTable) {
  const RowFormat* table = format_table();
  for (int i = 0; i < format_count(); ++i) {
    const RowFormat* r = &table[i];
    if (r->r_type == RT_TEXT) continue;
    SCOPED_TRACE(testing::Message() << i << " " << mode_name(r) << " unit " << int(r->r_unit)
                                    << (format_is_entry(r) ? " entry" : ""));
    const std::vector<uint16_t> cols = row_columns(r, r->r_bytes);
    const bool side = row_side(r, r->r_bytes) != 0;
    EXPECT_EQ(side ? r->r_side : 0, row_side(r, r->r_bytes));
    const int shown = side ? r->r_units + r->r_bytes : r->r_units;
    ASSERT_GE(static_cast<int>(cols.size()), shown);
    for (int k = 0; k < shown; ++k) EXPECT_EQ(cols[static_cast<size_t>(k)], r->r_columns[k]) << "entry " << k;
    if (!format_is_entry(r)) {
      EXPECT_LE(row_width(r), ROW_BASE_COLS);
    }
  }
}

struct FitCase {
  uint8_t type, size;
  int at80, at132, at240;
};

// Worked out by hand from the rule: units a blank apart, one more blank per
// 8 bytes (binary bytes: per 2), HEX bytes with their side column.
const FitCase kFits[] = {
    {RT_ASCII, RS_BYTE, 64, 112, 224},   {RT_EBCDIC, RS_BYTE, 64, 112, 224},
    {RT_OCTAL, RS_BYTE, 16, 24, 48},     {RT_OCTAL, RS_WORD, 16, 32, 56},
    {RT_OCTAL, RS_DWORD, 16, 32, 72},    {RT_DECIMAL, RS_BYTE, 16, 24, 48},
    {RT_DECIMAL, RS_WORD, 16, 32, 72},   {RT_DECIMAL, RS_DWORD, 16, 40, 72},
    {RT_HEX, RS_BYTE, 16, 24, 48},       {RT_HEX, RS_WORD, 16, 40, 80},
    {RT_HEX, RS_DWORD, 16, 48, 96},      {RT_BINARY, RS_BYTE, 4, 8, 24},
    {RT_BINARY, RS_WORD, 8, 8, 24},      {RT_BINARY, RS_DWORD, 8, 8, 24},
    {RT_TEXT, RS_BYTE, 128, 128, 128},
};

TEST(RowLayout, BytesPerRowFollowTheWidth) {
  for (const FitCase& c : kFits) {
    const RowFormat* r = format_for(c.type, c.size);
    SCOPED_TRACE(testing::Message() << mode_name(r) << " unit " << int(r->r_unit));
    EXPECT_EQ(row_bytes_to_fit(r, 80), c.at80);
    EXPECT_EQ(row_bytes_to_fit(r, 132), c.at132);
    EXPECT_EQ(row_bytes_to_fit(r, 240), c.at240);
    EXPECT_EQ(row_bytes_to_fit(r, 79), c.at80) << "never fewer than the constant format's";
    if (c.type == RT_TEXT) continue;
    // The count fits, and 8 bytes more would not (the constant count aside).
    for (int cols : {132, 240, 1000}) {
      const int bytes = row_bytes_to_fit(r, cols);
      EXPECT_EQ(bytes % 8, 0) << cols;
      const std::vector<uint16_t> fit = row_columns(r, bytes);
      const std::vector<uint16_t> more = row_columns(r, bytes + 8);
      const int chars = row_side(r, bytes) != 0 ? 1 : r->r_chars;
      EXPECT_LE(fit.back() + chars, cols);
      EXPECT_GT(more.back() + chars, cols);
    }
  }
  // The widest terminals hold at most ROW_BYTES_MAX bytes a row.
  EXPECT_EQ(row_bytes_to_fit(format_for(RT_ASCII, RS_BYTE), 5000), ROW_BYTES_MAX);
}

TEST(RowLayout, PatternEntryRowsGainAUnitPerUnitWidthPast80) {
  const RowFormat* hex = format_hex_bytes()->r_partner;
  EXPECT_EQ(row_bytes_to_fit(hex, 80), 8);
  EXPECT_EQ(row_bytes_to_fit(hex, 132), 8 + 52 / 3);
  const RowFormat* dwords = format_for(RT_DECIMAL, RS_DWORD)->r_partner;
  EXPECT_EQ(row_bytes_to_fit(dwords, 80), 16);
  EXPECT_EQ(row_bytes_to_fit(dwords, 240), (4 + 160 / 11) * 4);
  // Entry units start at column 0 with no group blanks, and one entry more
  // stands just past the last unit for the cursor at the pattern's end.
  const std::vector<uint16_t> cols = row_columns(hex, 25);
  ASSERT_EQ(cols.size(), 26u);
  EXPECT_EQ(cols[8], 24);
  EXPECT_EQ(cols[25], 75);
}

// A HEX bytes row of 24 bytes and one of a count that is no multiple of 8:
// the groups of 8 and the side column carry on as in 80 columns.
TEST(RowLayout, RowsOfAnyCountCarryTheLayoutOn) {
  const RowFormat* hex = format_hex_bytes();
  const std::vector<uint16_t> cols = row_columns(hex, 24);
  ASSERT_EQ(cols.size(), 48u);
  EXPECT_EQ(cols[15], 59);
  EXPECT_EQ(cols[16], 63);  // the third group after one blank more
  EXPECT_EQ(cols[23], 84);
  EXPECT_EQ(cols[24], 88);  // side column two blanks after the last pair
  EXPECT_EQ(cols[47], 111);
  const std::vector<uint16_t> twenty = row_columns(hex, 20);
  EXPECT_EQ(twenty[19], 13 + 19 * 3 + 2);
  EXPECT_EQ(twenty[20], 13 + 19 * 3 + 2 + 4);
  const std::vector<uint16_t> binary = row_columns(format_for(RT_BINARY, RS_BYTE), 8);
  EXPECT_EQ(binary, (std::vector<uint16_t>{13, 22, 32, 41, 51, 60, 70, 79}));
  EXPECT_EQ(row_bytes_of_units(format_for(RT_HEX, RS_WORD), 21), 22);
  EXPECT_EQ(row_bytes_of_units(format_for(RT_HEX, RS_DWORD), 21), 24);
  EXPECT_EQ(row_bytes_of_units(format_for(RT_HEX, RS_DWORD), 20), 20);
}

}  // namespace
}  // namespace zimb
