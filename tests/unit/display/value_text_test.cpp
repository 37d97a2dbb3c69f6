// The values pane's text: every item in both byte orders over fixed bytes,
// floats with infinities and NaN, dates at the edges of their plausible
// ranges, UTF-8, a GUID, LEB128 of 1 to 10 bytes, values blanked at the
// buffer end, and a layout that stays put whatever the bytes.
#include "display/value_text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace zimb {
namespace {

std::vector<uint8_t> from_hex(std::string hex) {
  std::erase(hex, ' ');
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The value shown after a label: the text after "label " up to the next two
// blanks; "?" when the label is not in the pane.
std::string value_of(const std::vector<std::string>& rows, const std::string& label) {
  for (const std::string& row : rows) {
    for (size_t at = row.find(label + ' '); at != std::string::npos; at = row.find(label + ' ', at + 1)) {
      if (at != 0 && row.compare(at - 2, 2, "  ") != 0) continue;
      const size_t from = at + label.size() + 1;
      const size_t to = row.find("  ", from);
      return row.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    // A blank value at the end of a row: the label ends the trimmed row.
    if (row.size() >= label.size() && row.compare(row.size() - label.size(), label.size(), label) == 0 &&
        (row.size() == label.size() || row.compare(row.size() - label.size() - 2, 2, "  ") == 0))
      return "";
  }
  return "?";
}

struct Case {
  const char* bytes;  // hex, blanks allowed
  const char* label;
  const char* value;
  int count = -1;     // bytes available; -1: all of them
};

constexpr const char* ASCENDING = "00112233445566778899AABBCCDDEEFF";
constexpr const char* DESCENDING = "FFEEDDCCBBAA99887766554433221100";

const Case CASES[] = {
    // Integers in both byte orders.
    {ASCENDING, "u8", "0"},
    {ASCENDING, "i8", "0"},
    {ASCENDING, "oct", "0"},
    {ASCENDING, "bin", "00000000"},
    {ASCENDING, "u16le", "4352"},
    {ASCENDING, "u16be", "17"},
    {ASCENDING, "i16le", "4352"},
    {ASCENDING, "i16be", "17"},
    {ASCENDING, "u32le", "857870592"},
    {ASCENDING, "u32be", "1122867"},
    {ASCENDING, "i32le", "857870592"},
    {ASCENDING, "i32be", "1122867"},
    {ASCENDING, "u64le", "8603657889541918976"},
    {ASCENDING, "u64be", "4822678189205111"},
    {ASCENDING, "i64le", "8603657889541918976"},
    {ASCENDING, "i64be", "4822678189205111"},
    {DESCENDING, "u8", "255"},
    {DESCENDING, "i8", "-1"},
    {DESCENDING, "oct", "377"},
    {DESCENDING, "bin", "11111111"},
    {DESCENDING, "u16le", "61183"},
    {DESCENDING, "u16be", "65518"},
    {DESCENDING, "i16le", "-4353"},
    {DESCENDING, "i16be", "-18"},
    {DESCENDING, "u32le", "3437096703"},
    {DESCENDING, "u32be", "4293844428"},
    {DESCENDING, "i32le", "-857870593"},
    {DESCENDING, "i32be", "-1122868"},
    {DESCENDING, "u64le", "9843086184167632639"},
    {DESCENDING, "u64be", "18441921395520346504"},
    {DESCENDING, "i64le", "-8603657889541918977"},
    {DESCENDING, "i64be", "-4822678189205112"},
    {"0000000000000080", "i64le", "-9223372036854775808"},
    {"FFFFFFFFFFFFFFFF", "u64be", "18446744073709551615"},
    {"0080", "i16le", "-32768"},
    {"80", "i8", "-128"},
    {"A5", "bin", "10100101"},

    // Floats: the shortest text that reads back, infinities and NaN.
    {"0000803F", "f32le", "1"},
    {"3F800000", "f32be", "1"},
    {"CDCCCC3D", "f32le", "0.1"},
    {"3DCCCCCD", "f32be", "0.1"},
    {"FFFF7F7F", "f32le", "3.4028235e+38"},
    {"01000000", "f32le", "1e-45"},
    {"00000080", "f32le", "-0"},
    {"0000807F", "f32le", "inf"},
    {"FF800000", "f32be", "-inf"},
    {"0000C07F", "f32le", "nan"},
    {"FFFFFFFF", "f32be", "nan"},
    {"000000000000F03F", "f64le", "1"},
    {"3FF0000000000000", "f64be", "1"},
    {"9A9999999999B93F", "f64le", "0.1"},
    {"000000000000F07F", "f64le", "inf"},
    {"FFF0000000000000", "f64be", "-inf"},
    {"000000000000F87F", "f64le", "nan"},
    {"0100000000000000", "f64le", "5e-324"},

    // UTF-8: complete shortest forms only; the character itself only when
    // it is printable ASCII.
    {"41", "utf8", "U+0041 'A'"},
    {"20", "utf8", "U+0020 ' '"},
    {"0A", "utf8", "U+000A"},
    {"7F", "utf8", "U+007F"},
    {"C280", "utf8", "U+0080"},
    {"C3A9", "utf8", "U+00E9"},
    {"E282AC", "utf8", "U+20AC"},
    {"F09F9880", "utf8", "U+1F600"},
    {"F48FBFBF", "utf8", "U+10FFFF"},
    {"C080", "utf8", ""},      // overlong
    {"E08080", "utf8", ""},    // overlong
    {"EDA080", "utf8", ""},    // surrogate
    {"F4908080", "utf8", ""},  // past U+10FFFF
    {"F5808080", "utf8", ""},
    {"80", "utf8", ""},        // a continuation byte
    {"C341", "utf8", ""},
    {"E282AC", "utf8", "", 2},  // cut by the buffer end

    // Unix times, 1970-01-01 to 2099-12-31 UTC.
    {"DC40206B", "t32le", "2026-12-14T19:17:48Z"},
    {"DC40206B", "t32be", ""},  // negative
    {"6B2040DC", "t32be", "2026-12-14T19:17:48Z"},
    {"C0B4BB38", "t32le", "2000-02-29T12:00:00Z"},
    {"FFFFFF7F", "t32le", "2038-01-19T03:14:07Z"},
    {"00000000", "t32le", "1970-01-01T00:00:00Z"},
    {"DC40206B00000000", "t64le", "2026-12-14T19:17:48Z"},
    {"DC40206B00000000", "t64be", ""},
    {"FF5686F400000000", "t64le", "2099-12-31T23:59:59Z"},
    {"005786F400000000", "t64le", ""},
    {"FFFFFFFFFFFFFFFF", "t64le", ""},
    // FILETIME: 100 ns ticks since 1601, the same range.
    {"87AC12CEFF8BDD01", "filetime", "2026-12-14T19:17:48.1234567Z"},
    {"00803ED5DEB19D01", "filetime", "1970-01-01T00:00:00.0000000Z"},
    {"FF7F3ED5DEB19D01", "filetime", ""},
    {"FFFF637763712F02", "filetime", "2099-12-31T23:59:59.9999999Z"},
    {"0000647763712F02", "filetime", ""},
    // DOS: time word, then date word; every field valid.
    {"389A8E5D", "dos", "2026-12-14T19:17:48"},
    {"00005D58", "dos", "2024-02-29T00:00:00"},
    {"00005D56", "dos", ""},  // 2023-02-29
    {"00005E5C", "dos", ""},  // 30 February
    {"1E008E5D", "dos", ""},  // 60 seconds
    {"00C08E5D", "dos", ""},  // hour 24
    {"00000000", "dos", ""},  // month 0

    {ASCENDING, "guid", "{33221100-5544-7766-8899-AABBCCDDEEFF}"},
    {ASCENDING, "guid", "", 15},

    // LEB128: value and the bytes it took.
    {"00", "uleb", "0 (1)"},
    {"00", "sleb", "0 (1)"},
    {"7F", "uleb", "127 (1)"},
    {"7F", "sleb", "-1 (1)"},
    {"E58E26", "uleb", "624485 (3)"},
    {"C0BB78", "sleb", "-123456 (3)"},
    {"8080808080808080 01", "uleb", "72057594037927936 (9)"},
    {"FFFFFFFFFFFFFFFFFF 01", "uleb", "18446744073709551615 (10)"},
    {"FFFFFFFFFFFFFFFFFF 02", "uleb", ""},  // past 64 bits
    {"FFFFFFFFFFFFFFFFFF 00", "sleb", "9223372036854775807 (10)"},
    {"808080808080808080 7F", "sleb", "-9223372036854775808 (10)"},
    {"FFFFFFFFFFFFFFFFFF 01", "sleb", ""},
    {"8080808080808080808000", "uleb", ""},  // not ended within 10 bytes
    {"808000", "uleb", "", 2},               // not ended within the buffer
    {"808000", "sleb", "", 2},

    // At the buffer end, what needs more bytes is blank and the rest stays.
    {ASCENDING, "u16be", "17", 7},
    {ASCENDING, "u32le", "857870592", 7},
    {ASCENDING, "u64le", "", 7},
    {ASCENDING, "i64be", "", 7},
    {ASCENDING, "f64le", "", 7},
    {ASCENDING, "t64be", "", 7},
    {ASCENDING, "filetime", "", 7},
    {ASCENDING, "i16le", "", 1},
    {ASCENDING, "u8", "0", 1},
    {ASCENDING, "f32le", "", 3},
    {ASCENDING, "dos", "", 3},
    {ASCENDING, "u8", "", 0},
    {ASCENDING, "bin", "", 0},
    {ASCENDING, "uleb", "", 0},
};

TEST(ValueText, EveryItemShowsItsValue) {
  for (const Case& c : CASES) {
    std::vector<uint8_t> bytes = from_hex(c.bytes);
    const size_t count = c.count < 0 ? bytes.size() : static_cast<size_t>(c.count);
    bytes.resize(VALUE_BYTES, 0x00);  // nothing past count may be read
    EXPECT_EQ(value_of(value_rows(bytes.data(), count, 80), c.label), c.value)
        << c.label << " of " << c.bytes << " (" << count << " bytes)";
  }
}

TEST(ValueText, TheLayoutAt80ColumnsStaysPutWhateverTheBytes) {
  const std::vector<uint8_t> bytes = from_hex(ASCENDING);
  const std::vector<std::string> rows = value_rows(bytes.data(), bytes.size(), 80);
  const std::vector<std::string> expected = {
      "u16le 4352   u16be 17     u64le 8603657889541918976   u64be 4822678189205111",
      "u8 0    i8 0     oct 0    i64le 8603657889541918976   i64be 4822678189205111",
      "bin 00000000  i16le 4352    i16be 17      i32le 857870592    i32be 1122867",
      "u32le 857870592   u32be 1122867     f32le 3.7734026e-08    f32be 1.573472e-39",
      "f64le 1.4402392267837606e+267   f64be 2.3827196142341166e-308",
      "utf8 U+0000        t32le 1997-03-09T01:23:12Z  t32be 1970-01-13T23:54:27Z",
      "t64le                       t64be                       dos 2005-09-02T02:08:00",
      "filetime                               uleb 0 (1)",
      "guid {33221100-5544-7766-8899-AABBCCDDEEFF}  sleb 0 (1)",
  };
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(value_rows_height(80), 9);

  // Each label stays in its column for other bytes and at the buffer end.
  auto label_columns = [](const std::vector<std::string>& pane) {
    std::vector<std::vector<size_t>> columns;
    for (const std::string& row : pane) {
      std::vector<size_t> starts;
      for (size_t i = 0; i < row.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(row[i])) && (i == 0 || (i >= 2 && row.compare(i - 2, 2, "  ") == 0)))
          starts.push_back(i);
      columns.push_back(starts);
    }
    return columns;
  };
  const std::vector<std::vector<size_t>> columns = label_columns(rows);
  const std::vector<uint8_t> other = from_hex("FF7F3ED5DEB19D0180808080808080FF");
  for (size_t count : {size_t{16}, size_t{5}, size_t{0}}) {
    const std::vector<std::string> pane = value_rows(other.data(), count, 80);
    ASSERT_EQ(pane.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t col : columns[r]) {
        const std::string label = rows[r].substr(col, rows[r].find(' ', col) - col);
        EXPECT_EQ(pane[r].compare(col, label.size(), label), 0) << label << " with " << count << " bytes";
      }
    }
  }
}

TEST(ValueText, WiderScreensNeedFewerRowsAndTheHeightMatches) {
  const std::vector<uint8_t> bytes = from_hex(DESCENDING);
  int previous = 1000;
  for (int width : {62, 70, 80, 100, 120, 132, 160, 200, 300, 1000}) {
    const std::vector<std::string> rows = value_rows(bytes.data(), bytes.size(), width);
    EXPECT_EQ(value_rows_height(width), static_cast<int>(rows.size())) << width;
    EXPECT_LE(static_cast<int>(rows.size()), previous) << width;
    previous = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
      EXPECT_LE(row.size(), static_cast<size_t>(width));
      for (char c : row) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << width;
    }
    // Every pair is there, le and be in one row.
    for (const char* pair : {"u16", "i16", "u32", "i32", "u64", "i64", "f32", "f64", "t32", "t64"}) {
      int rows_with_le = 0;
      for (const std::string& row : rows) {
        if (row.find(std::string(pair) + "le ") == std::string::npos) continue;
        ++rows_with_le;
        EXPECT_NE(row.find(std::string(pair) + "be"), std::string::npos) << pair << " at " << width;
      }
      EXPECT_EQ(rows_with_le, 1) << pair << " at " << width;
    }
  }
  EXPECT_EQ(value_rows_height(1000), 1);
  // Below the widest item, an item takes a row to itself and is cut there.
  const std::vector<std::string> narrow = value_rows(bytes.data(), bytes.size(), 40);
  EXPECT_EQ(value_rows_height(40), static_cast<int>(narrow.size()));
  for (const std::string& row : narrow) EXPECT_LE(row.size(), 40u);
}

}  // namespace
}  // namespace zimb
