// Typing search and replace patterns: the bytes and don't-care masks each
// radix leaves, the prompt line, editing with the editor's own keys, recall,
// the length limit, and what pattern typing must leave alone (the save
// buffer, auto-save, the kill chain, the records themselves).
#include <gtest/gtest.h>

#include <string>

#include "common/sent_messages.h"
#include "search_fixture.h"
#include "store/buffer.h"

namespace zimb {
namespace {

using namespace test;

struct EntryCase {
  const char* what;
  uint8_t type, size, swap;
  const char* keys;  // typed after Esc,S
  Bytes pattern;
  Bytes mask;
};

const EntryCase kEntries[] = {
    {"hex bytes with a ? digit", RT_HEX, RS_BYTE, 0, "4 1 ? 3", {0x41, 0x03}, {0x00, 0xF0}},
    {"hex bytes, whole ? byte", RT_HEX, RS_BYTE, 0, "? ? 7 f", {0x00, 0x7F}, {0xFF, 0x00}},
    {"binary bytes", RT_BINARY, RS_BYTE, 0, "1 0 ? ? 0 0 0 1", {0x81}, {0x30}},
    {"octal bytes: a leading ? covers two bits", RT_OCTAL, RS_BYTE, 0, "? 7 7", {0x3F}, {0xC0}},
    {"octal words: a leading ? covers one bit", RT_OCTAL, RS_WORD, 0, "? 7 7 7 7 7", {0x7F, 0xFF}, {0x80, 0x00}},
    {"octal bytes: ? inside", RT_OCTAL, RS_BYTE, 0, "1 ? 2", {0x42}, {0x38}},
    {"ascii: ? is a plain character", RT_ASCII, RS_BYTE, 0, "a ? b", {'a', '?', 'b'}, {0, 0, 0}},
    {"ebcdic letters", RT_EBCDIC, RS_BYTE, 0, "A 1", {0xC1, 0xF1}, {0, 0}},
    {"decimal bytes", RT_DECIMAL, RS_BYTE, 0, "2 5 5 0 0 7", {255, 7}, {0, 0}},
    {"hex words", RT_HEX, RS_WORD, 0, "1 2 ? 4", {0x12, 0x04}, {0x00, 0xF0}},
    {"hex words, other byte order", RT_HEX, RS_WORD, 1, "1 2 ? 4", {0x04, 0x12}, {0xF0, 0x00}},
    {"hex double words", RT_HEX, RS_DWORD, 0, "? ? 0 0 0 0 0 1", {0x00, 0x00, 0x00, 0x01},
     {0xFF, 0x00, 0x00, 0x00}},
    {"binary words", RT_BINARY, RS_WORD, 0, "? 1", {0x40, 0x00}, {0x80, 0x00}},
    {"a bad digit changes nothing", RT_HEX, RS_BYTE, 0, "4 G 1", {0x41}, {0x00}},
    {"backspace over the whole pattern", RT_HEX, RS_BYTE, 0, "4 1 ? 3 Backspace Backspace Backspace", {}, {}},
    {"delete in the middle", RT_HEX, RS_BYTE, 0, "4 1 ? 3 5 5 Ctl-B Ctl-B Ctl-B Ctl-B Ctl-D", {0x41, 0x55},
     {0x00, 0x00}},
};

TEST(PatternEntry, EachRadixLeavesItsBytesAndMask) {
  for (const EntryCase& c : kEntries) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    use_format(s, c.type, c.size, c.swap);
    const std::string out = reports_of(s, std::string("Esc,S ") + c.keys + " Return");
    EXPECT_EQ(search_bytes(s), c.pattern);
    EXPECT_EQ(search_mask(s), c.mask);
    EXPECT_EQ(out, "") << "a consistency report";
    EXPECT_EQ(s.echo(), "Not found");
    EXPECT_EQ(s.ed.store.edit_target, nullptr);
  }
}

TEST(PatternEntry, PromptLineShowsLabelCursorLengthAndDontCares) {
  ScriptedEditor s;
  EXPECT_EQ(stop_in_entry(s, "Esc,S"), " Search String; Curs = 0, 1 Len = 0 =>");
  ScriptedEditor t;
  EXPECT_EQ(stop_in_entry(t, "Esc,S 4 1 ? 3"), " Search String; Curs = 2, 1 Len = 2 => 41 ?3");
  EXPECT_EQ(t.machine.screen_cursor_row(), 24);
  EXPECT_EQ(t.machine.screen_cursor_col(), 45);  // the first digit of the third byte
  ScriptedEditor back;
  EXPECT_EQ(stop_in_entry(back, "Esc,R 4"), "Back Search String; Curs = 0, 0 Len = 1 => 40");
  ScriptedEditor bin;
  use_format(bin, RT_BINARY, RS_BYTE);
  EXPECT_EQ(stop_in_entry(bin, "Esc,S 1 ? 0"), " Search String; Curs = 0, 4 Len = 1 => 1?000000");
  ScriptedEditor text;
  use_format(text, RT_ASCII, RS_BYTE);
  EXPECT_EQ(stop_in_entry(text, "Esc,S a ?"), " Search String; Curs = 2, 0 Len = 2 => a?");
  // The cancelled entries left the editor as it was.
  EXPECT_EQ(text.ed.store.current_window, text.ed.store.window_list);
  EXPECT_EQ(text.ed.store.edit_target, nullptr);
}

TEST(PatternEntry, DisplayCommandsSwitchThePatternsRadix) {
  ScriptedEditor s;
  EXPECT_EQ(stop_in_entry(s, "Esc,S 4 1 4 2 Esc,Ctl-A"), " Search String; Curs = 2, 0 Len = 2 => AB");
  ScriptedEditor t;  // (an entry stopped halfway leaves its search running)
  t.keys("Esc,S 4 1 4 2 Esc,Ctl-A C Return").run();
  EXPECT_EQ(search_bytes(t), (Bytes{0x41, 0x42, 'C'}));
  EXPECT_EQ(window(t)->w_format, format_for(RT_HEX, RS_BYTE));  // the window keeps its own format
}

TEST(PatternEntry, RecallBringsBackTheLastPatternsOnlyAsFirstKey) {
  ScriptedEditor s;
  fill(s, {0x41, 0x03, 0x41, 0x13});
  s.keys("Esc,S 4 1 ? 3 Return").run();
  EXPECT_EQ(s.echo(), "Pattern found at 0");
  s.keys("Esc,S Ctl-R Return").run();
  EXPECT_EQ(search_bytes(s), (Bytes{0x41, 0x03}));
  EXPECT_EQ(search_mask(s), (Bytes{0x00, 0xF0}));
  // Later in an entry Ctl-R does nothing.
  s.keys("Esc,S 7 Ctl-R Return").run();
  EXPECT_EQ(search_bytes(s), Bytes{0x70});
  // A cancelled entry is recalled too, in the format it was typed in.
  s.keys("Esc,S Esc,Ctl-A x y Ctl-G").run();
  EXPECT_EQ(s.echo(), "");
  s.keys("Esc,S Ctl-R Return").run();
  EXPECT_EQ(search_bytes(s), (Bytes{'x', 'y'}));
}

TEST(PatternEntry, CtlGCancelsWithFalseAndAnUnboundKeyToo) {
  ScriptedEditor s;
  fill(s, {0x41});
  place(s, 1);
  s.keys("Esc,S 4 1 Ctl-G").run();
  EXPECT_EQ(s.echo(), "");
  EXPECT_EQ(cursor(s), 1u);
  EXPECT_EQ(s.ed.pattern.mode, PatternMode::NONE);
  s.keys("Esc,S 4 1 Ctl-X,Ctl-Y").run();  // bound to nothing: the entry ends
  EXPECT_EQ(cursor(s), 1u);
  EXPECT_EQ(s.ed.pattern.mode, PatternMode::NONE);
}

// Ctl-@ (the terminal's Ctrl-Space, 00h 03h on the PC console) bound to
// nothing is a bad key in a pattern: it beeps and says so, and the entry goes
// on with what was typed.
TEST(PatternEntry, CtlAtIsABadKeyAndTheEntryGoesOn) {
  ScriptedEditor s(ConsoleKind::Ibm);
  fill(s, {0x41, 0x41, 0x42});
  const int bells = s.machine.bell_count();
  SentMessages sent(s.ed);
  s.keys("Esc,S 4 1");
  s.machine.push_terminal_bytes(std::string(1, '\0'));
  s.keys("4 2 Return").run();
  EXPECT_GT(s.machine.bell_count(), bells);
  EXPECT_EQ(sent.starting("ERROR"), (std::vector<std::string>{"ERROR: bad key = Ctl-@, 483"}));
  EXPECT_EQ(search_bytes(s), (Bytes{0x41, 0x42})) << "the entry went on";
  EXPECT_EQ(s.echo(), "Pattern found at 1");
}

TEST(PatternEntry, CommandsNotAllowedInAPatternBeep) {
  ScriptedEditor s;
  fill(s, {0x41, 0x42});
  const int bells = s.machine.bell_count();
  s.keys("Esc,S 4 2 Ctl-V Ctl-X,2 Return").run();  // page and window-split are refused
  EXPECT_GT(s.machine.bell_count(), bells);
  EXPECT_EQ(s.echo(), "Pattern found at 1");
  EXPECT_EQ(s.ed.store.window_list->w_next, nullptr);
}

// Characters typed inside an ASCII pattern go in one after the other.
TEST(PatternEntry, InsertingInsideAnAsciiPattern) {
  ScriptedEditor s;
  use_format(s, RT_ASCII, RS_BYTE);
  s.keys("Esc,S a b c d Ctl-B Ctl-B Ctl-B x y Return").run();
  EXPECT_EQ(search_bytes(s), (Bytes{'a', 'x', 'y', 'b', 'c', 'd'}));
  EXPECT_EQ(search_mask(s), Bytes(6, 0));
}

TEST(PatternEntry, TypingPast255BytesKeepsTheFirst255) {
  ScriptedEditor s;
  use_format(s, RT_ASCII, RS_BYTE);
  std::string keys = "Esc,S";
  for (int i = 0; i < 300; ++i) keys += " z";
  const std::string out = reports_of(s, keys + " Return");
  EXPECT_EQ(search_bytes(s), Bytes(255, 'z'));
  EXPECT_EQ(search_mask(s), Bytes(255, 0));
  EXPECT_EQ(out, "");
}

// A command that left the mask shorter than the pattern: the entry reports it
// as a consistency report (not on the raw terminal) and gives the mask the
// pattern's length again.
Result (*real_execute)(Editor&, KeyCode, int16_t, int64_t) = nullptr;
int executes_done = 0;
Result execute_then_shorten_mask(Editor& ed, KeyCode key, int16_t f, int64_t n) {
  const Result result = real_execute(ed, key, f, n);
  if (++executes_done == 2) ed.pattern.current_mask->l_used = 0;  // after the first key's mask half
  return result;
}

TEST(PatternEntry, AMaskOutOfStepWithItsPatternIsReportedAndRepaired) {
  ScriptedEditor s;
  use_format(s, RT_HEX, RS_BYTE);
  real_execute = s.ed.hooks.execute;
  executes_done = 0;
  s.ed.hooks.execute = execute_then_shorten_mask;
  const std::string out = reports_of(s, "Esc,S 4 1 Return");
  EXPECT_EQ(out, "ERROR: size of mask pattern, pat=1, mask=0\n");
  EXPECT_EQ(search_bytes(s), (Bytes{0x41}));
  EXPECT_EQ(search_mask(s), (Bytes{0x00}));
}

TEST(PatternEntry, LeavesTheSaveBufferAutoSaveAndKillChainAlone) {
  ScriptedEditor s;
  fill(s, counting(8));
  // A cut of three bytes, then a pattern edited with unit deletes.
  s.keys("Ctl-U 3 Ctl-D").run();
  ASSERT_EQ(contents(s.ed.store.save_buffer), (Bytes{0, 1, 2}));
  s.keys("Esc,A 1 Return").run();  // auto-save after every change
  s.keys("Ctl-U 2 Ctl-D").run();
  ASSERT_EQ(contents(s.ed.store.save_buffer), (Bytes{3, 4}));
  s.machine.clear_output();
  s.keys("Esc,S 4 1 4 2 Esc,Ctl-K Esc,Ctl-K 0 5 Return").run();
  EXPECT_EQ(search_bytes(s), Bytes{0x05});
  EXPECT_EQ(s.echo(), "Pattern found at 0");
  EXPECT_EQ(s.machine.output().find("Doing auto buffer flush"), std::string::npos)
      << "the pattern's keys started an auto-save";
  EXPECT_EQ(contents(s.ed.store.save_buffer), (Bytes{3, 4}));
  // The kills before and after the search collect in one run.
  s.keys("Ctl-U 2 Ctl-D").run();
  EXPECT_EQ(contents(s.ed.store.save_buffer), (Bytes{3, 4, 5, 6}));
}

TEST(PatternEntry, ReplacementInASizeLockedBufferTakesTheSearchLength) {
  ScriptedEditor s;
  fill(s, {0x11, 0x22, 0x33, 0x11});
  s.ed.store.current_buffer->b_flags |= BF_SIZELOCK;
  // An earlier replacement leaves bytes in the record beyond what is typed now.
  s.keys("Esc,% 1 1 Return 7 7 8 8 9 9 Return q").run();
  s.keys("Esc,% 1 1 2 2 3 3 Return Esc,< a a Return Q").run();
  EXPECT_EQ(search_bytes(s), (Bytes{0x11, 0x22, 0x33}));
  EXPECT_EQ(replace_bytes(s), (Bytes{0xAA, 0x00, 0x00}));
  EXPECT_EQ(replace_mask(s), (Bytes{0x00, 0xFF, 0xFF}));
  EXPECT_EQ(stop_in_entry(s, "Esc,% 1 1 2 2 Return"), "Replace String; Curs = 0, 1 Len = 2 => ?? ??");
}

// Return on the search string leaves the replacement's cursor on its first
// byte, so in a size-locked buffer (which gives the replacement the search
// string's length at once) what is typed fills it from there; what goes past
// its length is dropped.
TEST(PatternEntry, TheReplacementOfASizeLockedBufferIsTypedFromItsFirstByte) {
  const struct {
    const char* keys;  // after Ctl-X,Ctl-L (buffer-size-lock)
    const char* shown;
  } cases[] = {
      {"Esc,% 4 1 Return", "Replace String; Curs = 0, 1 Len = 1 => ??"},
      {"Esc,% 4 1 Return 4 2 4 3", "Replace String; Curs = 1, 1 Len = 1 => 42"},
      {"Esc,% 4 1 4 2 Return 4", "Replace String; Curs = 0, 0 Len = 2 => 4? ??"},
      {"Esc,Ctl-A Esc,% a b Return x y z", "Replace String; Curs = 2, 0 Len = 2 => xy"},
  };
  for (const auto& c : cases) {
    ScriptedEditor s;
    fill(s, {0x41, 0x42, 0x41});
    EXPECT_EQ(stop_in_entry(s, std::string("Ctl-X,Ctl-L ") + c.keys), c.shown) << c.keys;
  }
  ScriptedEditor s;
  fill(s, {0x41, 0x11, 0x41});
  s.keys("Ctl-X,Ctl-L Esc,% 4 1 Return 4 2 4 3 Return A").run();
  EXPECT_EQ(contents(s), (Bytes{0x42, 0x11, 0x42}));
  EXPECT_EQ(s.echo(), "2 replacements done");
}

TEST(PatternEntry, RowAndPageKeysSwitchBetweenThePairsOfAReplace) {
  ScriptedEditor s;
  EXPECT_EQ(stop_in_entry(s, "Esc,% 4 1 Ctl-N 4 2 4 3 Ctl-P"), " Search String; Curs = 1, 1 Len = 1 => 41");
  ScriptedEditor t;
  EXPECT_EQ(stop_in_entry(t, "Esc,% 4 1 Ctl-V 4 2 4 3"), "Replace String; Curs = 2, 1 Len = 2 => 42 43");
  // Insert-toggle in a pattern is not run a second time on the mask.
  ScriptedEditor u;
  u.keys("Esc,S 4 1 Ctl-X,Ctl-A Return").run();
  EXPECT_FALSE(u.ed.store.insert_mode);
  EXPECT_EQ(search_mask(u), Bytes{0x00});
}

// The pattern's cursor steps digit by digit and unit by unit in each radix,
// and the unit commands edit the pattern and its mask together.
struct WalkCase {
  const char* what;
  uint8_t type, size;
  const char* keys;    // typed after Esc,S
  const char* prompt;  // the entry line then
  Bytes pattern;       // after Return
  Bytes mask;
};

const WalkCase kWalks[] = {
    {"hex words, back over digits into the unit before", RT_HEX, RS_WORD, "1 2 3 4 5 6 Ctl-B Ctl-B Ctl-B", " Search String; Curs = 0, 0 Len = 4 => 1234 5600", {0x12, 0x34, 0x56, 0x00}, {0, 0, 0, 0}},
    {"hex words, forward again", RT_HEX, RS_WORD, "1 2 3 4 5 6 Ctl-B Ctl-B Ctl-B Ctl-F", " Search String; Curs = 2, 3 Len = 4 => 1234 5600", {0x12, 0x34, 0x56, 0x00}, {0, 0, 0, 0}},
    {"hex double words, units back and on", RT_HEX, RS_DWORD, "1 2 3 4 5 6 7 8 9 Esc,B Esc,B Esc,F", " Search String; Curs = 4, 7 Len = 8 => 12345678 90000000", {0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}},
    {"binary bytes, a digit typed over", RT_BINARY, RS_BYTE, "1 1 1 1 0 0 0 0 1 Ctl-B Ctl-B Ctl-B 0", " Search String; Curs = 0, 0 Len = 2 => 11110000 10000000", {0xF0, 0x80}, {0, 0}},
    {"octal bytes, a digit typed over", RT_OCTAL, RS_BYTE, "3 7 7 1 Ctl-B Ctl-B 0", " Search String; Curs = 1, 2 Len = 2 => 370 100", {0xF8, 0x40}, {0, 0}},
    {"decimal words, back and typed over", RT_DECIMAL, RS_WORD, "6 5 5 3 5 1 Ctl-B Ctl-B 9", " Search String; Curs = 2, 4 Len = 4 => 65535 10000", {0xFF, 0xFF, 0x27, 0x10}, {0, 0, 0, 0}},
    {"begin and end of the pattern", RT_HEX, RS_BYTE, "1 1 2 2 3 3 Esc,< 4 Esc,>", " Search String; Curs = 3, 1 Len = 3 => 41 22 33", {0x41, 0x22, 0x33}, {0, 0, 0}},
    {"twiddle with a don't-care byte", RT_HEX, RS_BYTE, "4 1 ? ? 4 3 Ctl-B Ctl-B Ctl-T", " Search String; Curs = 2, 1 Len = 3 => 41 43 ??", {0x41, 0x43, 0x00}, {0, 0, 0xFF}},
    {"insert unit in words", RT_HEX, RS_WORD, "1 2 3 4 Esc,B Ctl-X,I 5", " Search String; Curs = 0, 2 Len = 4 => 5000 1234", {0x50, 0x00, 0x12, 0x34}, {0, 0, 0, 0}},
    {"delete unit forward", RT_HEX, RS_WORD, "1 2 3 4 5 6 7 8 Esc,B Esc,B Esc,D", " Search String; Curs = 0, 3 Len = 2 => 5678", {0x56, 0x78}, {0, 0}},
};

TEST(PatternEntry, TheCursorWalksDigitsAndUnitsInEachRadix) {
  for (const WalkCase& c : kWalks) {
    SCOPED_TRACE(c.what);
    ScriptedEditor s;
    use_format(s, c.type, c.size);
    EXPECT_EQ(stop_in_entry(s, std::string("Esc,S ") + c.keys), c.prompt);
    ScriptedEditor t;
    use_format(t, c.type, c.size);
    EXPECT_EQ(reports_of(t, std::string("Esc,S ") + c.keys + " Return"), "");
    EXPECT_EQ(search_bytes(t), c.pattern);
    EXPECT_EQ(search_mask(t), c.mask);
  }
}

// A pattern longer than the echo line's row scrolls it: the line shows the
// part around the cursor, and going back to the start shows the start again.
TEST(PatternEntry, APatternLongerThanItsRowScrolls) {
  std::string keys = "Esc,S";
  for (int i = 0; i < 30; ++i) keys += i % 2 == 0 ? " 1 2" : " ? ?";
  ScriptedEditor s;
  EXPECT_EQ(stop_in_entry(s, keys), " Search String; Curs = 1E, 1 Len = 1E => 12 ?? 12 ?? 12 ??");
  EXPECT_EQ(s.machine.screen_cursor_col(), 59);
  ScriptedEditor t;
  EXPECT_EQ(stop_in_entry(t, keys + " Esc,<"), " Search String; Curs = 0, 1 Len = 1E => 12 ?? 12 ?? 12 ?? 12 ??");
  EXPECT_EQ(t.machine.screen_cursor_col(), 40);
  // Coming back to the end from the start, the row ends a third past it.
  ScriptedEditor u;
  EXPECT_EQ(stop_in_entry(u, keys + " Esc,< Esc,>"), " Search String; Curs = 1E, 1 Len = 1E => ?? 12 ?? 12 ??");
  EXPECT_EQ(u.machine.screen_cursor_col(), 56);
}

// The screen drawn while a pattern is typed (Ctl-L, a resize) keeps the
// windows as they were; the values pane shows the pattern's bytes at its
// cursor, and the pattern is kept whole through a resize.
TEST(PatternEntry, TheScreenDrawnWhileTypingKeepsTheWindowsAndTheValuesPaneShowsThePattern) {
  ScriptedEditor s;
  fill(s, counting(64));
  s.ed.screen.values_pane = ValuesPane::SHOWN;
  s.keys("Ctl-F Ctl-F").run();
  const int pane = s.ed.term.screen_rows - 1 - s.ed.store.rows_below_windows;
  ASSERT_LT(pane, s.ed.term.screen_rows - 1);
  std::vector<std::string> windows;
  for (int r = 0; r < pane; ++r) windows.push_back(s.row(r));
  stop_in_entry(s, "Esc,S 4 1 4 2 4 3 Ctl-B Ctl-B Esc,1");  // display-bytes draws the screen
  for (int r = 0; r < pane; ++r) EXPECT_EQ(s.row(r), windows[static_cast<size_t>(r)]) << r;
  // The key's last pass ran on the mask: the pane shows its byte there.
  EXPECT_EQ(s.row(pane), "u16le        u16be        u64le                       u64be                     ");
  EXPECT_EQ(s.row(pane + 1), "u8 0    i8 0     oct 0    i64le                       i64be                     ");

  ScriptedEditor t;
  fill(t, counting(64));
  t.keys("Esc,S 4 1");
  t.resize(30, 100);
  t.keys("4 2");
  EXPECT_EQ(stop_in_entry(t, "").substr(0, 44), " Search String; Curs = 2, 1 Len = 2 => 41 42");
  t.keys("Esc,S Ctl-R Return").run();
  EXPECT_EQ(search_bytes(t), (Bytes{0x41, 0x42}));
  EXPECT_EQ(t.row(0).substr(0, 79), "          0: 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  ................");
  EXPECT_EQ(t.ed.term.screen_cols, 100);
}

// The searched buffer's read-only flag and size lock are its own: the
// pattern typed to search it is edited with every key all the same.
TEST(PatternEntry, AReadOnlyOrSizeLockedBufferStillTakesAPatternEditedWithEveryKey) {
  for (const uint8_t flag : {BF_READONLY, BF_SIZELOCK}) {
    SCOPED_TRACE(flag);
    ScriptedEditor s;
    fill(s, {0x41, 0x42, 0x43});
    s.ed.store.current_buffer->b_flags |= flag;
    s.keys("Esc,S 4 2 4 3 4 4 Backspace Backspace Ctl-B Ctl-B Ctl-X,I 4 1 Esc,D 4 2 Return").run();
    EXPECT_EQ(search_bytes(s), (Bytes{0x41, 0x42}));
    EXPECT_EQ(s.echo(), "Pattern found at 0");
    EXPECT_EQ(contents(s), (Bytes{0x41, 0x42, 0x43}));
  }
}

}  // namespace
}  // namespace zimb
