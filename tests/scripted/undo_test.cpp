// undo and redo over a whole editor: each kind of command is one step, typing
// runs join, the cursor goes to the change, the changed flag follows the
// saved point, refusals change nothing, each buffer keeps its own history and
// the memory limit drops the oldest steps.
#include <cstdio>
#include <string>
#include <vector>

#include "common/sent_messages.h"
#include "edit_fixture.h"
#include "store/buffer.h"
#include "store/history.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// Bytes i % 16: byte 05 occurs four times in 64.
Bytes sixteens(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i % 16);
  return b;
}

class Undo : public ::testing::Test {
 protected:
  TempDir dir;
  std::string a_path = dir.file("a.bin");
  std::string b_path = dir.file("b.bin");

  Undo() {
    write_file(a_path, sixteens(64));
    write_file(b_path, Bytes{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5});
  }
  bool changed(ScriptedEditor& s) { return (s.ed.store.current_buffer->b_flags & BF_CHANGED) != 0; }
  // The '*' of the current window's mode line.
  bool star(ScriptedEditor& s) {
    const Window* w = window(s);
    return s.row(w->w_toprow + w->w_rows).find('*') != std::string::npos;
  }
};

struct StepCase {
  const char* name;
  const char* setup;    // keys that set the scene; "{b}" is the second file's path
  const char* change;   // the keys whose change is one undo step
  const char* message;  // the echo line after undo ("" when not checked)
};

class UndoStep : public Undo, public ::testing::WithParamInterface<StepCase> {};

std::string with_paths(std::string keys, const std::string& b) {
  for (size_t at; (at = keys.find("{b}")) != std::string::npos;) keys.replace(at, 3, b);
  return keys;
}

// Runs keys given by name, where a word in quotes is typed as text.
void press(ScriptedEditor& s, const std::string& keys) {
  size_t i = 0;
  while (i < keys.size()) {
    const size_t quote = keys.find('"', i);
    s.keys(keys.substr(i, quote == std::string::npos ? std::string::npos : quote - i));
    if (quote == std::string::npos) break;
    const size_t close = keys.find('"', quote + 1);
    s.type(keys.substr(quote + 1, close - quote - 1));
    i = close + 1;
  }
  s.run();
}

TEST_P(UndoStep, OneUndoRevertsTheWholeCommandAndRedoMakesItAgain) {
  const StepCase& c = GetParam();
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  press(s, with_paths(c.setup, b_path));
  const Bytes before = contents(s);
  press(s, with_paths(c.change, b_path));
  const Bytes after = contents(s);
  ASSERT_NE(after, before) << "the change changed nothing";

  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), before);
  if (*c.message != '\0') {
    EXPECT_EQ(s.echo(), c.message);
  }
  s.keys("Esc,_").run();
  EXPECT_EQ(contents(s), after);
  EXPECT_EQ(s.echo().substr(0, 5), "Redo:");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), before);
  s.keys("Ctl-X,R").run();  // the other key does the same
  EXPECT_EQ(contents(s), after);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UndoStep,
    ::testing::Values(
        StepCase{"TypedDigits", "Ctl-F Ctl-F", "4 1 4 2 4 3", "Undo: 3 bytes overwritten at 1"},
        StepCase{"TypedCharacters", "Esc,Ctl-A", "x y z", "Undo: 3 bytes inserted at 0"},
        StepCase{"ReplaceAll", "", "Esc,% 0 5 Return 9 9 Return A", "Undo: 4 bytes overwritten at 5"},
        StepCase{"ReplaceGrowing", "", "Esc,% 0 5 Return 9 9 9 9 Return A", ""},
        StepCase{"RegionKill", "Esc,. Ctl-U 8 Ctl-F", "Ctl-W", "Undo: 4 bytes deleted at 0"},
        StepCase{"YankAfterKill", "Esc,. Ctl-U 8 Ctl-F Ctl-W Ctl-U 8 Ctl-F", "Ctl-Y",
                 "Undo: 4 bytes inserted at 4"},
        StepCase{"YankCopies", "Esc,. Ctl-U 8 Ctl-F Esc,W", "Ctl-U 3 Ctl-Y", "Undo: C bytes inserted at 4"},
        StepCase{"InsertFile", "", "Ctl-X,Tab \"{b}\" Return", "Undo: 6 bytes inserted at 0"},
        StepCase{"YankBuffer", "Ctl-X,B \"other\" Return Esc,Ctl-A \"pqrs\" Ctl-X,B \"a.bin\" Return",
                 "Esc,Y \"other\" Return", "Undo: 4 bytes inserted at 0"},
        StepCase{"InsertUnitWithCount", "Esc,2", "Ctl-U 3 Ctl-X,I", "Undo: 6 bytes inserted at 0"},
        StepCase{"CommandByName", "", "Esc,X \"insert-unit\" Return", "Undo: 1 byte inserted at 0"},
        StepCase{"DeleteWithArgument", "Ctl-F Ctl-F", "Ctl-U 5 Ctl-D", "Undo: 5 bytes deleted at 1"},
        StepCase{"MacroRunWithCount", "Ctl-X,( 7 7 Ctl-F Ctl-F Ctl-X,) Esc,<", "Ctl-U 4 Ctl-X,E",
                 "Undo: 4 bytes overwritten at 0"},
        StepCase{"MacroOfSeveralCommands", "Ctl-X,( Ctl-U 2 Ctl-X,I Ctl-N 6 6 Ctl-X,) Esc,<", "Ctl-X,E", ""}),
    [](const ::testing::TestParamInfo<StepCase>& param) { return param.param.name; });

// On the PC console the terminal's Ctl-_ and the PC's Alt-Backspace undo.
TEST_F(Undo, PcConsoleKeys) {
  ScriptedEditor s(ConsoleKind::Ibm, {a_path});
  s.keys("1 1 2 2").run();
  s.machine.push_terminal_bytes("\x1f");
  s.run();
  EXPECT_EQ(s.echo(), "Undo: 2 bytes overwritten at 0");
  EXPECT_EQ(contents(s), sixteens(64));
  s.keys("Esc,_ Alt-Backspace").run();
  EXPECT_EQ(s.echo(), "Undo: 2 bytes overwritten at 0");
  EXPECT_EQ(contents(s), sixteens(64));
}

TEST_F(Undo, TypingRunsEndWhereSomethingElseHappens) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  const Bytes original = contents(s);
  s.keys("1 1 2 2 Ctl-N 3 3 Ctl-X,Ctl-S 4 4").run();  // a move and a save end the runs
  const Bytes all = contents(s);
  s.keys("Esc,>").run();
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 1 byte overwritten at 13");
  EXPECT_EQ(cursor(s), 0x13u);
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 1 byte overwritten at 12");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 2 bytes overwritten at 0");
  EXPECT_EQ(contents(s), original);
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Nothing to undo");
  s.keys("Ctl-U 3 Esc,_").run();
  EXPECT_EQ(contents(s), all);
  s.keys("Esc,_").run();
  EXPECT_EQ(s.echo(), "Nothing to redo");
}

TEST_F(Undo, TheCursorGoesToTheChangeInViewAndTheMarkKeepsItsByte) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("big.bin")});
  fill(s, counting(4096));
  place(s, 0x40);
  s.keys("Esc,.").run();  // the mark on byte 40
  place(s, 0x800);
  s.keys("Ctl-U 4 Ctl-X,I").run();  // four bytes well after the mark
  s.keys("Esc,>").run();
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 4 bytes inserted at 800");
  EXPECT_EQ(cursor(s), 0x800u);
  const Window* w = window(s);
  EXPECT_LE(top_addr(w), 0x800u);
  EXPECT_GT(top_addr(w) + static_cast<Addr>(w->w_rows) * w->w_format->r_bytes, 0x800u);
  EXPECT_EQ(line_addr(w->w_markline) + w->w_markoff, 0x40u);

  // Undoing an insert before the mark brings the mark back onto its byte.
  place(s, 0x10);
  s.keys("Ctl-U 2 Ctl-X,I Ctl-X,U").run();
  EXPECT_EQ(line_addr(w->w_markline) + w->w_markoff, 0x40u);
  EXPECT_EQ(contents(s), counting(4096));
}

// A save in the middle of a macro run stays between two steps, so the buffer
// is changed against the saved file when the macro ends and when it is undone.
TEST_F(Undo, ASaveInsideACommandIsNotMergedOver) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.keys("Ctl-X,( 3 3 Ctl-X,Ctl-S 4 4 Ctl-X,) Ctl-X,U Ctl-X,U").run();  // recorded, then taken back
  ASSERT_EQ(contents(s), sixteens(64));
  s.keys("Esc,< Ctl-X,E").run();
  EXPECT_EQ(read_file(a_path)[1], 0x01);  // saved between the two bytes
  EXPECT_EQ(contents(s)[1], 0x44);
  EXPECT_TRUE(changed(s));
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), sixteens(64));
  EXPECT_TRUE(changed(s));
  s.keys("Esc,_").run();
  EXPECT_EQ(contents(s)[1], 0x44);
  EXPECT_TRUE(changed(s));
}

TEST_F(Undo, TheChangedFlagFollowsTheSavedPoint) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.keys("7 7").run();
  EXPECT_TRUE(changed(s));
  EXPECT_TRUE(star(s));
  s.keys("Ctl-X,U").run();  // back to the file as read
  EXPECT_FALSE(changed(s));
  EXPECT_FALSE(star(s));
  s.keys("Esc,_ Ctl-X,Ctl-S").run();
  EXPECT_FALSE(changed(s));
  const Bytes saved = read_file(a_path);
  EXPECT_EQ(saved[0], 0x77);
  s.keys("Ctl-X,U").run();  // the history survives the save
  EXPECT_TRUE(changed(s));
  EXPECT_TRUE(star(s));
  s.keys("Esc,_").run();
  EXPECT_FALSE(changed(s));
  EXPECT_FALSE(star(s));
  // Quitting asks nothing: the buffer is what the file holds.
  s.keys("Ctl-C").run();
  EXPECT_TRUE(s.exited);
}

TEST_F(Undo, AnotherFileNameLeavesNoPointUnchanged) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.keys("1 1 Ctl-X,Ctl-F").type(dir.file("new.bin")).keys("Return Ctl-X,U").run();
  EXPECT_EQ(contents(s), sixteens(64));
  EXPECT_TRUE(changed(s));  // new.bin does not hold these bytes yet
}

// A start address moves the buffer's addresses; undo and redo follow them
// and change the bytes they changed before, not those now at the old
// addresses.
TEST_F(Undo, AStartAddressMovesTheStepsWithTheBytes) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.keys("Ctl-N 1 1 Ctl-X,Ctl-F").type(dir.file("new.bin") + " 100").keys("Return Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 1 byte overwritten at 110");
  EXPECT_EQ(contents(s), sixteens(64));
  s.keys("Esc,_").run();
  Bytes changed_once = sixteens(64);
  changed_once[0x10] = 0x11;
  EXPECT_EQ(contents(s), changed_once);
}

TEST_F(Undo, ANewChangeAfterUndoDropsTheUndoneSteps) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.keys("1 1 Ctl-X,Ctl-S Ctl-X,U").run();
  EXPECT_TRUE(changed(s));
  s.keys("2 2").run();  // the saved point is gone with the undone step
  s.keys("Esc,_").run();
  EXPECT_EQ(s.echo(), "Nothing to redo");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), sixteens(64));
  EXPECT_TRUE(changed(s));  // the file on disk holds 11
}

TEST_F(Undo, RefusedInReadOnlyAndForResizingInSizeLockedBuffers) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.keys("Esc,2 Ctl-X,I Ctl-X,Ctl-L").run();  // insert a unit, then lock the size
  const Bytes grown = contents(s);
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer size can not be changed");
  EXPECT_EQ(contents(s), grown);
  s.keys("4 2 4 2 Ctl-X,U").run();  // an overwrite undoes under the lock
  EXPECT_EQ(contents(s), grown);

  s.ed.store.current_buffer->b_flags |= BF_READONLY;
  s.keys("Esc,_").run();
  EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified");
  EXPECT_EQ(contents(s), grown);
}

TEST_F(Undo, EachBufferKeepsItsOwnHistory) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path, b_path});
  s.keys("1 1").run();
  s.keys("Ctl-X,B").type("b.bin").keys("Return 2 2 Ctl-X,B").type("a.bin").keys("Return").run();
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), sixteens(64));
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Nothing to undo");
  s.keys("Ctl-X,B").type("b.bin").keys("Return").run();
  EXPECT_EQ(contents(s)[0], 0x22);
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(contents(s), (Bytes{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5}));

  // Reading a file into the buffer starts a new history.
  s.keys("Esc,_ Ctl-X,Ctl-R").type(a_path).keys("Return y Return").run();  // "Discard changes"
  EXPECT_EQ(contents(s), sixteens(64));
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Nothing to undo");
}

TEST_F(Undo, NWaySplitAndCombineAreOneStepInEachBuffer) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  press(s, "Ctl-X,2 Ctl-X,2 Ctl-X,N Ctl-X,B \"d1\" Return Ctl-X,N Ctl-X,B \"d2\" Return Ctl-X,N");
  ASSERT_EQ(s.ed.store.current_buffer->b_bname, "a.bin");
  s.keys("Esc,Ctl-S").run();  // d1 takes the even bytes, d2 the odd ones
  Buffer* d1 = buffer_find(s.ed, "d1", false);
  Buffer* d2 = buffer_find(s.ed, "d2", false);
  ASSERT_EQ(contents(d1).size(), 32u);
  ASSERT_EQ(contents(d2).size(), 32u);
  // The window that took the last byte is current: undo empties only its buffer.
  ASSERT_EQ(s.ed.store.current_buffer, d2);
  s.keys("Ctl-X,U").run();
  EXPECT_TRUE(contents(d2).empty());
  EXPECT_EQ(contents(d1).size(), 32u);
  s.keys("Ctl-X,P Ctl-X,U").run();
  EXPECT_TRUE(contents(d1).empty());

  // Combine into the empty d1 from d2 (its bytes back) and a.bin, both read
  // from their starts.
  s.keys("Ctl-X,N Esc,_ Ctl-X,N Esc,< Ctl-X,N").run();
  ASSERT_EQ(s.ed.store.current_buffer, d1);
  const Bytes a_bytes = contents(buffer_find(s.ed, "a.bin", false));
  const Bytes d2_bytes = contents(d2);
  s.keys("Esc,Ctl-F").run();
  ASSERT_EQ(contents(d1).size(), 64u) << s.echo();
  while (s.ed.store.current_buffer != d1) s.keys("Ctl-X,N").run();
  s.keys("Ctl-X,U").run();
  EXPECT_TRUE(contents(d1).empty());
  EXPECT_EQ(contents(buffer_find(s.ed, "a.bin", false)), a_bytes);
  EXPECT_EQ(contents(d2), d2_bytes);
}

TEST_F(Undo, TheMemoryLimitDropsTheOldestSteps) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.ed.store.undo_limit = 2 * sizeof(zimb::UndoStep) + 8;  // two steps' records and eight bytes
  s.keys("1 1 2 2 3 3 4 4 5 5 Ctl-N").run();  // five bytes overwritten: five kept
  s.keys("6 6 7 7 8 8 9").run();              // nine: the first run goes
  EXPECT_EQ(s.echo(), "Oldest undo steps dropped");
  s.keys("9 A A Ctl-N 1 1 2 2 3 3 4").run();  // nine again: the second run goes, silently
  EXPECT_EQ(s.echo(), "");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 4 bytes overwritten at 2A");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Nothing to undo");
  EXPECT_TRUE(changed(s));  // the file is out of reach
  EXPECT_EQ(contents(s)[0], 0x11);
}

// Many small steps hold far more than their bytes: each one's record counts.
TEST_F(Undo, TheLimitCountsEveryStepsRecord) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.ed.store.undo_limit = 3 * sizeof(zimb::UndoStep) + 8;
  s.keys("1 1 Ctl-F Ctl-F 2 2 Ctl-F Ctl-F 3 3").run();  // three steps of a byte each: all kept
  EXPECT_EQ(s.ed.store.current_buffer->b_history->steps.size(), 3u);
  s.keys("Ctl-F Ctl-F 4").run();  // a fourth: the first goes
  EXPECT_EQ(s.echo(), "Oldest undo steps dropped");
  s.keys("4 Ctl-U 3 Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Undo: 1 byte overwritten at 2");
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(s.echo(), "Nothing to undo");
  EXPECT_EQ(contents(s)[0], 0x11);
}

// 200 groups, each a byte typed over at every second place, undone at once:
// the walk shows its progress, and Ctl-G stops it between two groups with the
// bytes, the history, the cursor and the message all at the same point.
TEST_F(Undo, ALongWalkShowsProgressAndStopsAtCtlGBetweenGroups) {
  write_file(a_path, sixteens(512));
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  std::string typing;
  for (int i = 0; i < 200; ++i) typing += "1 1 Ctl-F Ctl-F ";
  s.keys(typing).run();
  const SentMessages sent(s.ed);
  s.keys("Ctl-U 2 0 0 Ctl-X,U Ctl-G").run();
  EXPECT_EQ(s.machine.keys_left(), 0u);
  EXPECT_FALSE(sent.starting("Undo: 1 steps, Hit Ctl-G to quit.").empty());
  const size_t left = s.ed.store.current_buffer->b_history->applied;
  ASSERT_GT(left, 0u);
  ASSERT_LT(left, 200u);
  Bytes expected = sixteens(512);
  for (size_t i = 0; i < left; ++i) expected[2 * i] = 0x11;
  EXPECT_EQ(contents(s), expected);
  char at[16];
  std::snprintf(at, sizeof at, "%zX", 2 * left);
  EXPECT_EQ(s.echo(), std::string("Undo: 1 byte overwritten at ") + at);
  EXPECT_EQ(cursor(s), 2 * left);
  // The walk goes on from there, back and forth.
  s.keys("Ctl-X,U").run();
  expected[2 * (left - 1)] = sixteens(512)[2 * (left - 1)];
  EXPECT_EQ(contents(s), expected);
  s.keys("Ctl-U 3 0 0 Esc,_").run();
  for (size_t i = 0; i < 200; ++i) expected[2 * i] = 0x11;
  EXPECT_EQ(contents(s), expected);
  EXPECT_EQ(s.echo(), "Redo: 1 byte overwritten at 18E");
}

// With a limit of 0 nothing is recorded, and undo and redo say why.
TEST_F(Undo, ALimitOfNoneTurnsUndoOff) {
  ScriptedEditor s(ConsoleKind::Ansi, {a_path});
  s.ed.store.undo_limit = 0;
  s.keys("1 1").run();
  EXPECT_EQ(s.ed.store.current_buffer->b_history, nullptr);
  for (const char* key : {"Ctl-X,U", "Esc,_"}) {
    s.keys(key).run();
    EXPECT_EQ(s.echo(), "Undo is off (ZIMB_UNDO_MIB=0)") << key;
    EXPECT_EQ(contents(s)[0], 0x11) << key;
  }
  EXPECT_TRUE(changed(s));
}

}  // namespace
}  // namespace zimb::test
