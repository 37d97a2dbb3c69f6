// print-mark-to-cursor over a whole editor: the dump's lines in two formats,
// which rows the region's ends take in, the count and its radix, Ctl-G, the
// window left as it was, and the targets that are not plain files (a full
// device, a FIFO with and without a reader, a character device).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "files/region_dump.h"
#include "edit_fixture.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

using Lines = std::vector<std::string>;

// The lines of a dump; false when a line is not ended by CR LF.
bool split_lines(const std::string& text, Lines& lines) {
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) return false;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return true;
}

std::string read_text(const std::string& path) {
  const std::vector<uint8_t> bytes = read_file(path);
  return std::string(bytes.begin(), bytes.end());
}

// Marks address `mark` (none when empty) and puts the cursor on `cursor`.
void set_region(ScriptedEditor& s, std::optional<uint32_t> mark, uint32_t cursor) {
  Window* w = window(s);
  w->w_markline = nullptr;
  if (mark) {
    place(s, *mark);
    w->w_markline = w->w_curline;
    w->w_markoff = w->w_curoff;
  }
  place(s, cursor);
}

// Runs the command with its reply typed (and any further keys queued for the
// pauses of its errors); the result, and the echo line once the screen has
// been updated.
Result print_to(ScriptedEditor& s, const std::string& target, const char* more_keys = "") {
  s.type(target).keys("Return");
  if (*more_keys != '\0') s.keys(more_keys);
  const Result result = print_mark_to_cursor(s.ed, 0, 1, KEY_NONE);
  s.run();
  return result;
}

// Addresses at the start of each line, blanks dropped.
Lines addresses(const Lines& lines) {
  Lines out;
  for (const std::string& line : lines) {
    std::string a = line.substr(0, line.find(':'));
    a.erase(0, a.find_first_not_of(' '));
    out.push_back(a);
  }
  return out;
}

class Print : public ::testing::Test {
 protected:
  TempDir dir;
  ScriptedEditor s;
};

// Bytes: every row the region touches, trailing blanks dropped and the side
// characters kept; the window's cursor, mark, top and digit are untouched and
// the name is used as typed (not folded). Through the key, as a user runs it.
TEST_F(Print, HexBytesLineByLine) {
  fill(s, counting(40));
  set_region(s, 3, 0x21);
  window(s)->w_unitpos = 1;
  s.run();
  Window before = *window(s);
  const std::string path = dir.file("Dump.TXT");
  s.keys("Esc,P").type(path).keys("Return").run();
  EXPECT_EQ(s.echo(), "Wrote 3 lines");
  EXPECT_FALSE(file_exists(dir.file("dump.txt")));
  Lines lines;
  ASSERT_TRUE(split_lines(read_text(path), lines));
  const Lines expected = {
      "          0: 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................",
      "         10: 10 11 12 13 14 15 16 17  18 19 1A 1B 1C 1D 1E 1F  ................",
      "         20: 20 21 22 23 24 25 26 27                            !\"#$%&'",
  };
  EXPECT_EQ(lines, expected);
  const Window* w = window(s);
  EXPECT_EQ(w->w_curline, before.w_curline);
  EXPECT_EQ(w->w_curoff, before.w_curoff);
  EXPECT_EQ(w->w_markline, before.w_markline);
  EXPECT_EQ(w->w_markoff, before.w_markoff);
  EXPECT_EQ(w->w_topline, before.w_topline);
  EXPECT_EQ(w->w_topoff, before.w_topoff);
  EXPECT_EQ(w->w_unitpos, 1);
}

// Rows wider than the screen (40 bytes fixed with display-row-bytes) are
// written whole, as wide as the window's rows, with no cut mark.
TEST_F(Print, RowsAsWideAsTheWindowsRows) {
  fill(s, counting(80));
  s.keys("Ctl-U 4 0 Esc,X").type("display-row-bytes").keys("Return").run();
  EXPECT_EQ(s.row(0).back(), '$');
  set_region(s, std::nullopt, 0x4F);
  const std::string path = dir.file("wide");
  ASSERT_EQ(print_to(s, path), TRUE);
  EXPECT_EQ(s.echo(), "Wrote 2 lines");
  Lines lines;
  ASSERT_TRUE(split_lines(read_text(path), lines));
  const Lines expected = {
      "          0: 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  10 11 12 13 14 15 16 17  18 19 1A 1B 1C 1D 1E "
      "1F  20 21 22 23 24 25 26 27  ................................ !\"#$%&'",
      "         28: 28 29 2A 2B 2C 2D 2E 2F  30 31 32 33 34 35 36 37  38 39 3A 3B 3C 3D 3E 3F  40 41 42 43 44 45 46 "
      "47  48 49 4A 4B 4C 4D 4E 4F  ()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO",
  };
  EXPECT_EQ(lines, expected);
}

// Words with a shift of one in swapped byte order: rows start at the shift,
// the last unit of the buffer is completed with zero.
TEST_F(Print, HexWordsWithAShiftLineByLine) {
  fill(s, counting(40));
  use_format(s, RT_HEX, RS_WORD, 1, 1);
  set_region(s, std::nullopt, 0x27);
  const std::string path = dir.file("words");
  ASSERT_EQ(print_to(s, path), TRUE);
  EXPECT_EQ(s.echo(), "Wrote 3 lines");
  Lines lines;
  ASSERT_TRUE(split_lines(read_text(path), lines));
  const Lines expected = {
      "          1: 0201 0403 0605 0807  0A09 0C0B 0E0D 100F",
      "         11: 1211 1413 1615 1817  1A19 1C1B 1E1D 201F",
      "         21: 2221 2423 2625 0027",
  };
  EXPECT_EQ(lines, expected);
}

// Which rows are printed: from the row of the lower end to the row of the
// upper end, whichever of cursor and mark comes first, without a mark from
// the first row, and never a row that starts at the buffer end. The count is
// in the window's radix.
TEST_F(Print, TheRowsOfTheRegionsEnds) {
  struct Case {
    const char* name;
    uint32_t size;
    std::optional<uint32_t> mark;
    uint32_t cursor;
    Lines rows;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no mark, cursor at the end", 20, std::nullopt, 20, {"0", "10"}, "Wrote 2 lines"},
      {"mark at the end of whole rows", 32, 32, 0, {"0", "10"}, "Wrote 2 lines"},
      {"upper end early in its row", 40, 0x0E, 0x12, {"0", "10"}, "Wrote 2 lines"},
      {"cursor before the mark", 40, 0x25, 0x02, {"0", "10", "20"}, "Wrote 3 lines"},
      {"mark on the cursor", 40, 0x15, 0x15, {"10"}, "Wrote 1 lines"},
      {"empty buffer", 0, std::nullopt, 0, {}, "Wrote 0 lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedEditor e;
    fill(e, counting(c.size));
    set_region(e, c.mark, c.cursor);
    const std::string path = dir.file("ends");
    ASSERT_EQ(print_to(e, path), TRUE);
    Lines lines;
    ASSERT_TRUE(split_lines(read_text(path), lines));
    EXPECT_EQ(addresses(lines), c.rows);
    EXPECT_EQ(e.echo(), c.message);
  }
  // 26 rows in a HEX window, then in a DECIMAL one.
  fill(s, counting(26 * 16));
  set_region(s, std::nullopt, 25 * 16);
  ASSERT_EQ(print_to(s, dir.file("hex")), TRUE);
  EXPECT_EQ(s.echo(), "Wrote 1A lines");
  use_format(s, RT_DECIMAL, RS_BYTE);
  ASSERT_EQ(print_to(s, dir.file("decimal")), TRUE);
  EXPECT_EQ(s.echo(), "Wrote 26 lines");
  Lines lines;
  ASSERT_TRUE(split_lines(read_text(dir.file("decimal")), lines));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(addresses(lines).back(), "400");
}

// Ctl-G at the prompt writes nothing; Ctl-G while printing keeps the lines
// written so far and reports them.
TEST_F(Print, CtlGStopsAtThePromptOrKeepsTheLinesSoFar) {
  fill(s, counting(0x20000));
  set_region(s, std::nullopt, 0x20000);
  const std::string path = dir.file("stopped");
  s.type("partial").keys("Ctl-G");
  EXPECT_EQ(print_mark_to_cursor(s.ed, 0, 1, KEY_NONE), ABORT);
  s.run();
  EXPECT_FALSE(file_exists(dir.file("partial")));

  ASSERT_EQ(print_to(s, path, "Ctl-G"), TRUE);
  Lines lines;
  ASSERT_TRUE(split_lines(read_text(path), lines));
  ASSERT_GT(lines.size(), 0u);
  EXPECT_LT(lines.size(), 0x2000u);
  EXPECT_EQ(s.echo(), radix_message("Wrote %s lines", "%lX", static_cast<uint32_t>(lines.size())));
  EXPECT_EQ(addresses(lines).back(), radix_message("%s", "%lX", static_cast<uint32_t>((lines.size() - 1) * 16)));
}

// A write that fails is an error and FALSE, never "Wrote".
TEST_F(Print, AWriteFailureIsReported) {
  fill(s, counting(40));
  set_region(s, std::nullopt, 40);
  EXPECT_EQ(print_to(s, "/dev/full", "Ctl-G"), FALSE);
  EXPECT_EQ(s.echo().rfind("ERROR: Write I/O error", 0), 0u) << s.echo();
}

// A FIFO nobody reads fails at once instead of hanging the editor (the alarm
// ends a hung test); one with a reader gets the dump.
TEST_F(Print, AFifoIsOpenedWithoutBlocking) {
  fill(s, counting(40));
  set_region(s, std::nullopt, 40);
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);
  EXPECT_EQ(print_to(s, fifo, "Ctl-G"), FALSE);
  ::alarm(0);
  EXPECT_EQ(s.echo(), "Waiting for a reader of " + fifo + ", Hit Ctl-G to quit.");

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(print_to(s, fifo), TRUE);
  EXPECT_EQ(s.echo(), "Wrote 3 lines");
  char buf[1024];
  const ssize_t got = ::read(reader, buf, sizeof buf);
  ::close(reader);
  Lines lines;
  ASSERT_GT(got, 0);
  ASSERT_TRUE(split_lines(std::string(buf, static_cast<size_t>(got)), lines));
  EXPECT_EQ(addresses(lines), (Lines{"0", "10", "20"}));
}

// A character device may be the terminal itself: the screen is cleared and
// redrawn after a dump to one, and not after a dump to a file.
TEST_F(Print, ADumpToADeviceRedrawsTheScreen) {
  fill(s, counting(40));
  set_region(s, std::nullopt, 40);
  s.run();
  s.machine.clear_output();
  ASSERT_EQ(print_to(s, dir.file("plain")), TRUE);
  EXPECT_EQ(s.machine.output().find("\x1b[2J"), std::string::npos);
  s.machine.clear_output();
  ASSERT_EQ(print_to(s, "/dev/null"), TRUE);
  EXPECT_NE(s.machine.output().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(s.echo(), "Wrote 3 lines");
}

}  // namespace
}  // namespace zimb::test
