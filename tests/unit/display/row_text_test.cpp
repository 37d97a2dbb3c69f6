// Row text: every display mode on small hand-built rings whose chunks are a few
// bytes long, so rows cross chunk boundaries; the byte-order helpers, the
// EBCDIC table and the reverse lookup that data entry uses.
#include "display/row_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor.h"
#include "platform/machine.h"
#include "row_format.h"
#include "store/line.h"

namespace zimb {
namespace {

// A machine that does nothing: row formatting never reaches the console.
class QuietMachine : public Machine {
 public:
  void dos_direct_output(uint8_t) override {}
  uint8_t dos_direct_input() override { return 0; }
  uint8_t dos_input_no_echo() override { return 0; }
  bool dos_input_status() override { return false; }
  void dos_set_break_check(bool) override {}
  bool dos_ioctl_receive(uint8_t&) override { return false; }
  void bios_set_cursor(uint8_t, uint8_t) override {}
  // Both outputs are written because the parameters are references: a caller that passed
  // uninitialised variables would otherwise read garbage.
  void bios_read_cursor(uint8_t& row, uint8_t& col) override { row = col = 0; }
  void bios_write_char_attr(uint8_t, uint8_t) override {}
  void bios_teletype(uint8_t) override {}
  uint8_t peek(uint16_t, uint16_t) override { return 0; }
  FarPointer wang_config_block() override { return {}; }
  void screen_memory_write(uint16_t, uint16_t) override {}
  void port_write(uint16_t, uint8_t) override {}
  void flush() override {}
  uint64_t clock_ms() override { return 0; }
};

// A buffer's ring built by hand over a byte array: chunks of the given sizes
// (the last size repeats), addresses chained from `base`, and a window on it.
struct Ring {
  // The chunks point straight into this vector, so it must not grow or be reassigned once the
  // constructor has run. The links and the buffer also hold the address of the header member, so a
  // Ring has to stay where it was built.
  std::vector<uint8_t> bytes;
  std::vector<std::unique_ptr<Line>> chunks;
  Line header;
  Buffer buffer;
  Window window;

  // Cuts the data into chunks and links them in address order behind the header. Ten bytes with
  // sizes {4} give chunks of 4, 4 and 2 used bytes at base, base + 4 and base + 8. Empty data
  // gives a header linked to itself and no chunks.
  Ring(std::vector<uint8_t> data, std::vector<uint16_t> sizes, Addr base = 0) : bytes(std::move(data)) {
    header.l_next = header.l_prev = &header;
    buffer.b_header = &header;
    size_t at = 0;
    for (size_t i = 0; at < bytes.size(); ++i) {
      // Once the list runs out its last size is used again. The list needs at least one entry, and
      // its last size must not be 0, or the loop would stop advancing while bytes remain.
      uint16_t size = sizes[std::min(i, sizes.size() - 1)];
      auto lp = std::make_unique<Line>();
      lp->l_size = size;
      // The last chunk may be only partly used: its l_size stays the nominal size while l_used
      // counts the bytes really left.
      lp->l_used = static_cast<uint16_t>(std::min<size_t>(size, bytes.size() - at));
      lp->l_data = bytes.data() + at;
      lp->l_addr = base + at;
      // The old tail is read from header.l_prev before that link is overwritten below. For the
      // first chunk the old tail is the header itself, so the same statements also set
      // header.l_next.
      lp->l_prev = header.l_prev;
      lp->l_next = &header;
      header.l_prev->l_next = lp.get();
      header.l_prev = lp.get();
      // Has to come before the push_back, which moves from lp and leaves it null. The Line itself
      // stays put on the heap, so the links made above remain valid.
      at += lp->l_used;
      chunks.push_back(std::move(lp));
    }
    window.w_buffer = &buffer;
    window.w_format = format_hex_bytes();
    set_top(base);
  }

  // Puts the window's top on the byte at address a (the end position past the last byte).
  void set_top(Addr a) {
    // An empty ring has no chunk to stand on, so its top is the header at offset 0.
    window.w_topline = &header;
    window.w_topoff = 0;
    for (auto& lp : chunks) {
      // Takes the first chunk that ends past the address; the last chunk accepts whatever is left.
      // With 10 bytes in chunks of 4, address 10 lands in the last chunk at offset 2, which equals
      // its l_used and marks the end position.
      if (a < line_addr(lp.get()) + lp->l_used || lp.get() == header.l_prev) {
        window.w_topline = lp.get();
        window.w_topoff = static_cast<uint16_t>(a - line_addr(lp.get()));
        return;
      }
    }
  }
};

// Values wrap after 0xFF because of the cast to a byte. iota_bytes(21, 0x30) gives 0x30 to 0x44.
std::vector<uint8_t> iota_bytes(size_t n, uint8_t first = 0) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
  return v;
}

// An 80-column row: blanks with the given texts placed at their columns.
std::string row_text(std::initializer_list<std::pair<int, std::string>> parts) {
  // A part that overlaps an earlier one overwrites it. One that runs past column 79 makes the
  // string longer, which is why the result is cut back to 80. A start column beyond the string's
  // end would throw.
  std::string s(80, ' ');
  for (const auto& [col, text] : parts) s.replace(static_cast<size_t>(col), text.size(), text);
  return s.substr(0, 80);
}

// One window setup and the row it must give. The shift and the top are set independently, so a
// case with a shift of 1 must also name a top that lies on the shifted grid.
struct RowCase {
  const char* name;
  const RowFormat* format;
  uint8_t swap;
  int8_t shift;
  std::vector<uint8_t> bytes;
  Addr base;  // address of the buffer's first byte
  Addr top;   // address of the window's top
  // Counted from the window's top, not from the buffer's start: with 16 bytes a row, row 1 under
  // top 0x10 begins at 0x20.
  int row;
  std::string expected;
};

class RowText : public testing::Test {
 protected:
  // Declared before the editor because members are constructed in this order and the editor is
  // built from the machine.
  QuietMachine machine;
  Editor ed{machine};

  // Formats one row and pads it to 80 columns for comparison. The length is checked before the
  // resize, which would otherwise silently cut an overlong row. A refused row also comes back as
  // 80 blanks, so a caller that cares must pass ok.
  std::string format(Ring& ring, int row, bool* ok = nullptr) {
    std::string text;
    bool got = format_row(ed, &ring.window, row, text);
    if (ok != nullptr) *ok = got;
    EXPECT_LE(text.size(), 80u) << "wrote past column 79";
    text.resize(80, ' ');
    return text;
  }

  // The message on the echo line, trailing blanks dropped.
  std::string echo_text() {
    // On a blank line find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is an
    // empty string.
    const auto& row = ed.screen.virtual_screen[SCREEN_ROWS - 1].v_text;
    std::string s(row.begin(), row.end());
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
};

// Table test over the display modes. It covers full rows, rows the data ends in, both byte orders,
// a shifted grid and the top address bit, with the whole 80-column row compared for each case.
TEST_F(RowText, EveryDisplayModeFormatsItsRow) {
  const std::vector<uint8_t> a_to_p = iota_bytes(16, 'A');
  // The 32 leading bytes push 'A' to address 0x20. In chunks of 7, that row starts at offset 4 of
  // the fifth chunk and runs through the two after it.
  std::vector<uint8_t> at_0x20 = iota_bytes(0x20, 0);
  at_0x20.insert(at_0x20.end(), a_to_p.begin(), a_to_p.end());
  // Eight words of 0x0041 when the first byte is the most significant, hence 00065.
  const std::vector<uint8_t> words65 = {0, 65, 0, 65, 0, 65, 0, 65, 0, 65, 0, 65, 0, 65, 0, 65};
  // Holds both neighbours of each limit of the printable range: 0x1F and 0x20, 0x7E and 0x7F.
  const std::vector<uint8_t> mixed = {0x1F, 0x20, 'a', 0x7E, 0x7F, 0x80, 0xFF, 0x00};
  // The second double word has its top bit set, so the decimal case proves the value is unsigned:
  // 0x8000FFFF must read 2147549183, not a negative number.
  const std::vector<uint8_t> ramp = {0x01, 0x02, 0x03, 0x04, 0x80, 0x00, 0xFF, 0xFF,
                                     0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

  // A unit the data ends in is completed with zero bytes, and units with no data stay blank. AA BB
  // CC as words gives AABB CC00. Swapped, the zero becomes the high byte: BBAA 00CC. With a shift
  // of 1 the ramp's last word is likewise F0 and a zero, F000.
  const RowCase cases[] = {
      {"hex bytes A..P at 0x20", format_hex_bytes(), 0, 0, at_0x20, 0, 0x20, 0,
       row_text({{0, "         20:"}, {13, "41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50"},
                 {63, "ABCDEFGHIJKLMNOP"}})},
      {"hex bytes second row from the top", format_hex_bytes(), 0, 0, at_0x20, 0, 0x10, 1,
       row_text({{0, "         20:"}, {13, "41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50"},
                 {63, "ABCDEFGHIJKLMNOP"}})},
      {"hex bytes, 5 bytes left", format_hex_bytes(), 0, 0, iota_bytes(21, 0x30), 0, 0, 1,
       row_text({{0, "         10:"}, {13, "40 41 42 43 44"}, {63, "@ABCD"}})},
      {"hex side column shows '.' outside 0x20..0x7E", format_hex_bytes(), 0, 0, mixed, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "1F 20 61 7E 7F 80 FF 00"}, {63, ". a~...."}})},
      {"hex words AA BB CC", format_for(RT_HEX, RS_WORD), 0, 0, {0xAA, 0xBB, 0xCC}, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "AABB CC00"}})},
      {"hex words AA BB CC swapped", format_for(RT_HEX, RS_WORD), 1, 0, {0xAA, 0xBB, 0xCC}, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "BBAA 00CC"}})},
      {"hex words full row", format_for(RT_HEX, RS_WORD), 0, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "0102 0304 8000 FFFF  1234 5678 9ABC DEF0"}})},
      {"hex words with a byte shift of 1", format_for(RT_HEX, RS_WORD), 0, 1, ramp, 0, 1, 0,
       row_text({{0, "          1:"}, {13, "0203 0480 00FF FF12  3456 789A BCDE F000"}})},
      {"hex double words", format_for(RT_HEX, RS_DWORD), 0, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "01020304 8000FFFF  12345678 9ABCDEF0"}})},
      {"hex double words swapped", format_for(RT_HEX, RS_DWORD), 1, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "04030201 FFFF0080  78563412 F0DEBC9A"}})},
      {"decimal words 65", format_for(RT_DECIMAL, RS_WORD), 0, 0, words65, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "00065"}, {19, "00065"}, {25, "00065"}, {31, "00065"},
                 {38, "00065"}, {44, "00065"}, {50, "00065"}, {56, "00065"}})},
      {"decimal bytes", format_for(RT_DECIMAL, RS_BYTE), 0, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "001 002 003 004 128 000 255 255  018 052 086 120 154 188 222 240"}})},
      {"decimal double words", format_for(RT_DECIMAL, RS_DWORD), 0, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "0016909060 2147549183  0305419896 2596069104"}})},
      {"decimal address is signed", format_for(RT_DECIMAL, RS_BYTE), 0, 0, {7}, 0x80000000u, 0x80000000u, 0,
       row_text({{0, "-2147483648:"}, {13, "007"}})},
      {"octal address is unsigned", format_for(RT_OCTAL, RS_BYTE), 0, 0, {7}, 0x80000000u, 0x80000000u, 0,
       row_text({{0, "20000000000:"}, {13, "007"}})},
      {"octal bytes", format_for(RT_OCTAL, RS_BYTE), 0, 0, at_0x20, 0, 0x20, 0,
       row_text({{0, "         40:"}, {13, "101 102 103 104 105 106 107 110  111 112 113 114 115 116 117 120"}})},
      {"octal words", format_for(RT_OCTAL, RS_WORD), 0, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "000402 001404 100000 177777  011064 053170 115274 157360"}})},
      {"octal double words", format_for(RT_OCTAL, RS_DWORD), 0, 0, ramp, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "00100401404 20000177777  02215053170 23257157360"}})},
      {"binary bytes", format_for(RT_BINARY, RS_BYTE), 0, 0, {0x01, 0x80, 0xA5, 0xFF}, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "00000001 10000000  10100101 11111111"}})},
      {"binary words end at column 79", format_for(RT_BINARY, RS_WORD), 0, 0,
       {0x80, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0x12, 0x34}, 0, 0, 0,
       row_text({{0, "          0:"},
                 {13, "1000000000000001 0000000000000000 1111111111111111 0001001000110100"}})},
      {"binary double words swapped", format_for(RT_BINARY, RS_DWORD), 1, 0, {0x01, 0, 0, 0x80, 0xF0}, 0, 0, 0,
       row_text({{0, "          0:"},
                 {13, "10000000000000000000000000000001 00000000000000000000000011110000"}})},
      {"ascii shows '.' outside 0x20..0x7E", format_for(RT_ASCII, RS_BYTE), 0, 0, mixed, 0, 0, 0,
       row_text({{0, "          0:"}, {13, ". a~...."}})},
      {"ebcdic", format_for(RT_EBCDIC, RS_BYTE), 0, 0, {0xC1, 0x81, 0xF0, 0x40, 0x4F, 0x5F, 0x7D, 0x00}, 0, 0, 0,
       row_text({{0, "          0:"}, {13, "Aa0 .^,."}})},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ring ring(c.bytes, {7}, c.base);  // 7-byte chunks: most rows cross a chunk boundary
    // The constructor leaves the window on HEX bytes at the base address, so the case's own
    // settings are put in place before formatting.
    ring.window.w_format = c.format;
    ring.window.w_swap = c.swap;
    ring.window.w_shift = c.shift;
    ring.set_top(c.top);
    bool ok = false;
    EXPECT_EQ(format(ring, c.row, &ok), c.expected);
    EXPECT_TRUE(ok);
  }
}

TEST_F(RowText, AsciiRowHoldsSixtyFourCharactersUpToColumn76) {
  Ring ring(iota_bytes(100, 0x21), {30});
  ring.window.w_format = format_for(RT_ASCII, RS_BYTE);
  std::string expected(80, ' ');
  expected.replace(0, 12, "         40:");
  // Row 1 holds bytes 64 to 99, which is 36 of them. The first is 0x61, so indexes 0 to 29 reach
  // 0x7E and the last six, 0x7F to 0x84, must show as dots.
  for (int i = 0; i < 36; ++i) {
    const int b = 0x21 + 64 + i;
    expected[static_cast<size_t>(13 + i)] = b <= 0x7E ? static_cast<char>(b) : '.';
  }
  EXPECT_EQ(format(ring, 1), expected);
  std::string first = format(ring, 0);
  // The 64th character stands at 13 + 63 = 76, and its value is 0x21 + 63 = 0x60.
  EXPECT_EQ(first[76], static_cast<char>(0x21 + 63));
  EXPECT_EQ(first[77], ' ');
}

TEST_F(RowText, TextRowStopsAtTheEndOfItsChunk) {
  std::vector<uint8_t> bytes(200, 'x');
  std::memcpy(bytes.data(), "first line", 10);
  // The second chunk directly continues the first in memory and in address, so an 'x' after "first
  // line" would mean the row read past its chunk.
  Ring ring(bytes, {10, 190});
  ring.window.w_format = format_text();
  EXPECT_EQ(format(ring, 0), row_text({{0, "first line"}}));
  // A row longer than 80 bytes shows its first 80; the next row starts 128 on.
  ring.set_top(10);
  EXPECT_EQ(format(ring, 0), std::string(80, 'x'));
  // Row 1 starts at 10 + 128 = 138, which leaves 200 - 138 = 62 bytes to show.
  EXPECT_EQ(format(ring, 1), row_text({{0, std::string(62, 'x')}}));
}

// With 32 bytes and 16 a row, rows 0 and 1 exist and row 2 would begin exactly at the end, so it
// is refused just like row 9. The '#' filling shows whether a refused call wrote to the text.
TEST_F(RowText, RowsAtOrPastTheBufferEndAreNotFormatted) {
  Ring ring(iota_bytes(32), {5});
  std::string text(80, '#');
  EXPECT_FALSE(format_row(ed, &ring.window, 2, text));
  EXPECT_FALSE(format_row(ed, &ring.window, 9, text));
  EXPECT_EQ(text, std::string(80, '#')) << "text must stay untouched";
  EXPECT_TRUE(format_row(ed, &ring.window, 1, text));

  Ring empty({}, {5});
  EXPECT_EQ(empty.window.w_topline, &empty.header);
  text.assign(80, '#');
  EXPECT_FALSE(format_row(ed, &empty.window, 0, text));
  EXPECT_EQ(text, std::string(80, '#'));

  // A buffer ending exactly at 4 GiB.
  Ring high(iota_bytes(16), {5}, 0xFFFFFFF0u);
  EXPECT_TRUE(format_row(ed, &high.window, 0, text));
  EXPECT_EQ(text.substr(0, 12), "   FFFFFFF0:");
  // Row 1 would start at 0x100000000, the buffer's end. A sum cut to 32 bits would turn into 0 and
  // seem to lie before the top.
  EXPECT_FALSE(format_row(ed, &high.window, 1, text));
}

// Past 32 bits the address column keeps its 12 characters: an 11-digit
// address and its colon, a 12-digit one in the colon's place, and of a longer
// one the last 12 digits; the units stay at column 13. Decimal addresses from
// 2^32 up are unsigned (below it they stay signed 32-bit, as above).
TEST_F(RowText, AddressColumnPastFourGiBKeepsTheUnitsInPlace) {
  const struct {
    uint8_t type;
    Addr base;
    const char* column;
    const char* units;  // the row's two bytes 0x41 0x42 from column 13 on
  } cases[] = {
      {RT_HEX, 0x100000000u, "  100000000:", "41 42"},
      {RT_HEX, 0x140000010u, "  140000010:", "41 42"},
      {RT_HEX, 0xFFFFFFFFFF0u, "FFFFFFFFFF0:", "41 42"},
      {RT_HEX, 0x123456789ABCu, "123456789ABC", "41 42"},
      {RT_HEX, 0xFEDCBA9876543210u, "BA9876543210", "41 42"},
      {RT_ASCII, 0x140000010u, "  140000010:", "AB"},
      {RT_DECIMAL, 0x100000000u, " 4294967296:", "065 066"},
      {RT_DECIMAL, 5368709136u, " 5368709136:", "065 066"},
      {RT_DECIMAL, 99999999990u, "99999999990:", "065 066"},
      {RT_DECIMAL, 100000000000u, "100000000000", "065 066"},
      {RT_OCTAL, 0x100000000u, "40000000000:", "101 102"},
      {RT_OCTAL, 0140000000000u, "140000000000", "101 102"},
      {RT_OCTAL, 01234567012345670u, "567012345670", "101 102"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    Ring ring({0x41, 0x42}, {7}, c.base);
    ring.window.w_format = format_for(c.type, RS_BYTE);
    const std::string units = c.units;
    // The column is 12 characters wide in each case, so the one blank added here fills column 12
    // and the units must begin at 13. Columns after the two units are not compared.
    EXPECT_EQ(format(ring, 0).substr(0, 13 + units.size()), std::string(c.column) + " " + units);
  }
}

TEST_F(RowText, CopyRowBytesCrossesChunksAndZeroFillsPastTheEnd) {
  Ring ring(iota_bytes(10, 1), {4});
  uint8_t dest[8];
  // The 0xEE filling tells bytes the call wrote, zeros included, from bytes it left alone.
  std::memset(dest, 0xEE, sizeof dest);
  // Starts at offset 2 of the first chunk: 3 and 4 come from there, 5 to 8 from the second. The
  // two bytes past the requested six must stay 0xEE.
  EXPECT_EQ(copy_row_bytes(&ring.window, ring.chunks[0].get(), 2, dest, 6), 6);
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + 8), (std::vector<uint8_t>{3, 4, 5, 6, 7, 8, 0xEE, 0xEE}));

  std::memset(dest, 0xEE, sizeof dest);
  // The last chunk holds just 9 and 10. The result counts these two real bytes, while the other
  // six requested are set to zero.
  EXPECT_EQ(copy_row_bytes(&ring.window, ring.chunks[2].get(), 0, dest, 8), 2);
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + 8), (std::vector<uint8_t>{9, 10, 0, 0, 0, 0, 0, 0}));

  // TEXT stops at the chunk end and leaves the rest alone.
  ring.window.w_format = format_text();
  std::memset(dest, 0xEE, sizeof dest);
  EXPECT_EQ(copy_row_bytes(&ring.window, ring.chunks[0].get(), 1, dest, 8), 3);
  EXPECT_EQ(std::vector<uint8_t>(dest, dest + 8), (std::vector<uint8_t>{2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

TEST_F(RowText, TwoWindowsOnOneBufferEachShowTheirOwnByteOrder) {
  Ring ring({0x12, 0x34, 0x56, 0x78}, {7});
  // The copy shares the buffer and the top position, so the byte order set on it below is the one
  // difference between the two rows.
  Window other = ring.window;
  ring.window.w_format = other.w_format = format_for(RT_HEX, RS_WORD);
  other.w_swap = 1;
  std::string text;
  ASSERT_TRUE(format_row(ed, &ring.window, 0, text));
  EXPECT_EQ(text.substr(13, 9), "1234 5678");
  ASSERT_TRUE(format_row(ed, &other, 0, text));
  EXPECT_EQ(text.substr(13, 9), "3412 7856");
}

TEST_F(RowText, PatternFormatsStartAtColumnZero) {
  // A pattern area is wider than a row; the HEX bytes twin puts its side
  // characters after the digit pairs.
  char area[140];
  std::memset(area, ' ', sizeof area);
  const uint8_t data[] = {'A', 'B', 0x00};
  // The count is in bytes, not units. The twin's side characters stand as far apart as its digit
  // pairs, three columns, so 'A' is at 48 and 'B' at 51.
  format_units(ed, data, area, 3, format_hex_bytes()->r_partner, 0);
  EXPECT_EQ(std::string(area, 54), row_text({{0, "41 42 00"}, {48, "A  B  ."}}).substr(0, 54));
  std::memset(area, ' ', sizeof area);
  // A pattern of odd length: its last word is the byte present and a zero,
  // never the byte that happens to follow the pattern in memory.
  const uint8_t odd[] = {'A', 'B', 'C', 0x77};
  // Three bytes in swapped order make 4241 and then 0043. Reading the fourth byte would give 7743
  // instead.
  format_units(ed, odd, area, 3, format_for(RT_HEX, RS_WORD)->r_partner, 1);
  EXPECT_EQ(std::string(area, 12), "4241 0043   ");
  format_units(ed, odd, area, 3, format_for(RT_BINARY, RS_DWORD)->r_partner, 0);
  EXPECT_EQ(std::string(area, 33), "01000001010000100100001100000000 ");
}

TEST(UnitValue, ByteOrderDecidesWhichByteIsMostSignificant) {
  const uint8_t b[] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(unit_word(b, 0), 0x1234);
  EXPECT_EQ(unit_word(b, 1), 0x3412);
  EXPECT_EQ(unit_dword(b, 0), 0x12345678u);
  EXPECT_EQ(unit_dword(b, 1), 0x78563412u);
  // Bytes from 0x80 up must be widened without their sign. Otherwise the 0x80 in 0xFF80 would
  // smear ones over the byte above it.
  const uint8_t high[] = {0xFF, 0x80, 0x00, 0x90};
  EXPECT_EQ(unit_word(high, 0), 0xFF80);
  EXPECT_EQ(unit_dword(high, 1), 0x900080FFu);
}

TEST_F(RowText, UnknownModeIsReportedAndLeavesTheRowBlank) {
  Ring ring(iota_bytes(16, 'a'), {4});
  // A private copy, so the shared constant format stays unchanged while r_type gets a value no
  // mode has.
  RowFormat odd = *format_hex_bytes();
  odd.r_type = 0x80;
  ring.window.w_format = &odd;
  std::string text;
  // The row lies inside the buffer, so the call still returns true. The unknown mode shows in the
  // message and in a row without even an address.
  ASSERT_TRUE(format_row(ed, &ring.window, 0, text));
  EXPECT_EQ(text.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(echo_text(), "ERROR: unknown r_type in display #2");
}

}  // namespace
}  // namespace zimb
