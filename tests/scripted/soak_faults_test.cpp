// Key sequences with which the random-key soak found faults, each replayed
// with what must hold instead: the editor stays up, its store and screen
// agree, and the command does what it says.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/env_guard.h"
#include "core/command_table.h"
#include "row_format.h"
#include "scripted_editor.h"
#include "scripted/soak_keys.h"
#include "store/line.h"
#include "store/position.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// Runs the keys typed as the command loop does, one command after another,
// with no screen update after the last (the next key's update is where a
// report would come).
void run_commands(ScriptedEditor& s) {
  while (!s.exited && s.machine.keys_left() > 0) command_loop_step(s.ed);
}

// The screen row of the current window's cursor is one of the window's rows.
void expect_cursor_in_window(const ScriptedEditor& s) {
  const Window* w = s.ed.store.current_window;
  const Addr top = top_addr(w);
  const Addr cur = cursor_addr(w);
  ASSERT_LE(top, cur);
  EXPECT_LT((cur - top) / w->w_format->r_bytes, static_cast<Addr>(w->w_rows));
}

// A printable key bound to another command (bind-to-key) runs that command
// on the pattern and on its mask alike while a pattern is typed: '7' bound to
// refresh-screen once left the mask a byte longer than the pattern and the
// next digit was stored through the scratch ring's header.
TEST(SoakFaults, APrintableKeyBoundElsewhereRunsItsCommandOnPatternAndMask) {
  TempDir dir;
  write_file(dir.file("d.bin"), {'x', 'H', 'O', 'x'});
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("d.bin")});
  s.ed.cmd.check_each_command = true;
  s.keys("Esc,K").type("refresh-screen").keys("Return 7").run();
  s.keys("Esc,Ctl-A Esc,S 7 H O 7 Return").run();
  EXPECT_EQ(cursor_addr(s.ed.store.current_window), 1u) << s.echo();
  EXPECT_EQ(s.ed.pattern.search_pattern->l_used, 2);
  EXPECT_EQ(s.ed.pattern.search_mask->l_used, 2);
  // In hexadecimal a '?' types '0' on the pattern and 'F' on the mask; with
  // '0' bound elsewhere it is typed as it stands on both (and refused).
  s.keys("Esc,K").type("refresh-screen").keys("Return 0").run();
  s.keys("Esc,Ctl-H Esc,S ? 4 8 4 F Return").run();
  EXPECT_EQ(s.ed.pattern.search_pattern->l_used, s.ed.pattern.search_mask->l_used);
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
}

// A one-row window whose cursor a yank took far down, onto the last byte of
// a row: the third of the window that scrolling keeps below the cursor once
// put the top a row past the cursor ("row less than zero").
TEST(SoakFaults, AOneRowWindowKeepsItsCursorWhenAYankTakesItFarDown) {
  TempDir dir;
  write_file(dir.file("d.bin"), pattern_bytes(0x143));
  ScriptedEditor s(ConsoleKind::Ibm, {dir.file("d.bin")});
  s.ed.cmd.check_each_command = true;
  s.keys("Ctl-X,2").run();
  while (s.ed.store.current_window->w_rows > 1) s.keys("Ctl-X,Ctl-Z").run();
  s.keys("Ctl-X,B").type("b").keys("Return 4 1 Esc,< Esc,Ctl-B").run();
  ASSERT_EQ(buffer_end(s.ed.store.current_buffer), 1u);
  s.keys("Esc,Y").type("d.bin").keys("Return").run();
  EXPECT_EQ(cursor_addr(s.ed.store.current_window), 0x143u);
  expect_cursor_in_window(s);
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
}

// A window that takes a buffer is framed around the cursor the buffer kept,
// and that cursor is then put on the window's unit grid. A grid shifted by a
// byte rounds a cursor off it up, here from the last byte of a one-row
// window's row onto the next row: past the bottom, where the framing the
// taking had done was trusted, and the terminal's cursor stood on the mode
// line.
TEST(SoakFaults, ACursorPutOnAShiftedGridStaysInTheWindowThatTookItsBuffer) {
  TempDir dir;
  write_file(dir.file("d.bin"), pattern_bytes(0x40));
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("d.bin")});
  s.ed.cmd.check_each_command = true;
  s.keys("Ctl-U 3 2 Ctl-F").run();  // 10h, a byte the grid of 4-byte units shifted by 1 does not hold
  ASSERT_EQ(cursor_addr(s.ed.store.current_window), 0x10u);
  s.keys("Ctl-X,B").type("b").keys("Return").run();
  s.keys("Esc,4 Ctl-A Ctl-X,2").run();  // double words shifted a byte, in two windows
  while (s.ed.store.current_window->w_rows > 1) s.keys("Ctl-X,Ctl-Z").run();
  s.keys("Ctl-X,B").type("d.bin").keys("Return").run();
  const Window* w = s.ed.store.current_window;
  ASSERT_EQ(w->w_buffer->b_bname, "d.bin");
  ASSERT_EQ(w->w_shift, 1);
  EXPECT_EQ(cursor_addr(w), 0x11u);
  expect_cursor_in_window(s);
  EXPECT_EQ(s.machine.screen_cursor_row(), w->w_toprow);
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
}

// A window that takes a buffer puts its top on the buffer's header; with a
// base address off the row grid (a name given with a start address) the
// first scroll back once wrapped round the ring to the last chunk, a row past
// the cursor.
TEST(SoakFaults, ATopOnTheHeaderOfAShiftedBufferStaysOnItsFirstByte) {
  TempDir dir;
  write_file(dir.file("d.bin"), pattern_bytes(17));
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("d.bin")});
  s.ed.cmd.check_each_command = true;
  s.keys("Ctl-X,Ctl-F").type("e.bin 12C").keys("Return");  // buffer-set-file-name: the base is 12C
  run_commands(s);
  s.keys("Ctl-X,Tab Ctl-G");  // insert-file, given up
  run_commands(s);
  redisplay(s.ed);
  EXPECT_EQ(top_addr(s.ed.store.current_window), 0x12Cu);
  expect_cursor_in_window(s);
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
}

// bindings-load of a file far larger than any bindings file (here 16 MiB of
// zeros before one line) asks the keyboard as it reads, so Ctl-G stops it
// before that line; without Ctl-G the line is read and applied.
TEST(SoakFaults, CtlGStopsTheReadingOfAHugeBindingsFile) {
  TempDir dir;
  const std::string big = dir.file("big");
  const std::string line = "\ndisplay-ascii 7E\n";
  const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, line.data(), line.size(), off_t{16} << 20), static_cast<ssize_t>(line.size()));
  ::close(fd);

  ScriptedEditor stopped;
  stopped.keys("Ctl-X,L").type(big).keys("Return Ctl-G").run();
  EXPECT_NE(stopped.ed.keys.key_map['~'], command_lookup(stopped.ed, "display-ascii"));

  ScriptedEditor read;
  read.keys("Ctl-X,L").type(big).keys("Return").run();
  EXPECT_EQ(read.ed.keys.key_map['~'], command_lookup(read.ed, "display-ascii"));
  EXPECT_EQ(read.echo(), "ok");
}

// A yank reads the save buffer through the save buffer's own place (its
// saved cursor). Stopped with Ctl-G just after the last byte of one of the
// save buffer's chunks, the yank left that place on the chunk's end, where
// no position may stand ("saved cursor offset out of bounds").
TEST(SoakFaults, AYankStoppedAtTheEndOfASaveBufferChunkLeavesItsPlaceOnAByte) {
  TempDir dir;
  write_file(dir.file("d.bin"), {1, 2, 3, 4});
  ScriptedEditor s;
  s.ed.store.map_files = false;
  s.ed.store.read_chunk_size = 1;
  s.keys("Ctl-X,Ctl-V").type(dir.file("d.bin")).keys("Return").run();
  s.keys("Ctl-U 4 Ctl-D").run();
  const Buffer* save = s.ed.store.save_buffer;
  ASSERT_GT(save->b_header->l_next->l_next->l_used, 0) << "the save buffer holds more than one chunk";
  s.keys("Ctl-U 9 9 Ctl-Y Ctl-G").run();
  EXPECT_LT(buffer_end(s.ed.store.current_buffer), 4u * 99);
  s.keys("Ctl-Y").run();  // a yank after the stopped one still starts from the first byte
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
}

// A structure-map refused where it was asked maps what was shown before once
// more, which makes the tree of fields anew; the rows of the structure window
// still pointed into the old one, and the next look at the field under the
// cursor (its path on the mode line) read freed memory.
TEST(SoakFaults, AMappingRefusedLeavesTheRowsOnTheTreeMappedAgain) {
#ifndef ZIMB_POKE
  GTEST_SKIP() << "built without the structure view";
#endif
  TempDir dir;
  EnvGuard env{"HOME", "XDG_CONFIG_HOME"};
  EnvGuard::put("HOME", dir.path());
  EnvGuard::put("XDG_CONFIG_HOME", dir.file("config"));
  const std::string& elf = soak::structure_files().front().bytes;
  write_file(dir.file("tiny.elf"), std::vector<uint8_t>(elf.begin(), elf.end()));
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("tiny.elf")});
  s.keys("Ctl-X,T Return Ctl-N Return Ctl-N Ctl-N").run();  // ehdr opened, the cursor on e_type
  s.keys("Ctl-X,T").type("Elf64_File").keys("Return").type("1").keys("Return").run();
  EXPECT_EQ(s.echo().substr(0, 17), "ERROR: constraint") << s.echo();
  const Buffer* view = s.ed.store.structure_buffer;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->b_title, "tiny.elf: Elf64_File @ 0  ehdr.e_type");
  // The rows are the new tree's: each names a field of it.
  std::vector<const StructureField*> fields{&s.ed.structure.root};
  for (size_t i = 0; i < fields.size(); ++i)
    for (const StructureField& c : fields[i]->children) fields.push_back(&c);
  size_t outside = 0;
  for (const ViewRow& row : s.ed.structure.rows)
    outside += std::find(fields.begin(), fields.end(), row.field) == fields.end() ? 1 : 0;
  EXPECT_EQ(outside, 0u) << "rows of " << s.ed.structure.rows.size() << " outside the tree";
  s.keys("Ctl-N").run();
  EXPECT_EQ(view->b_title, "tiny.elf: Elf64_File @ 0  ehdr.e_machine");
}

// binding-for-key asks the keyboard for its key even in a macro's replay, so
// a replay of it with a large count asks on every pass. A Ctl-G typed while
// the question waits was answered with its binding like any other key, and
// the next pass asked again: a thousand passes took a thousand keys. (The
// change of size holds the Ctl-G back until the question waits for a key,
// as a user types it, instead of lying queued where the check between two
// passes finds it.)
TEST(SoakFaults, CtlGAskedForByBindingForKeyInAReplayEndsTheReplay) {
  TempDir dir;
  write_file(dir.file("d.bin"), {1, 2, 3, 4});
  ScriptedEditor s(ConsoleKind::Wang, {dir.file("d.bin")});
  s.keys("Ctl-X,( Sh-Help Ctl-F Ctl-X,)").run();
  s.keys("Ctl-U 1 0 0 0 Sh-Execute Insert").resize(25, 80).keys("Ctl-G Ctl-F Ctl-F");
  EXPECT_NO_THROW(run_commands(s)) << "the replay still asks for keys";
  EXPECT_EQ(s.ed.macro.macro_play, MACRO_NONE);
  EXPECT_EQ(cursor_addr(s.ed.store.current_window), 1u) << "the keys after the Ctl-G run as commands";
}

}  // namespace
}  // namespace zimb::test

namespace zimb::test {
namespace {

// The candidates of a completion too many for the echo line borrow the
// list's window while the help listing is on the screen; given back when the
// reply ended, the windows were drawn from records the terminal had not seen
// in that place, and rows of the bytes' window kept the listing's text.
TEST(SoakFaults, TheWindowsGivenBackAfterACompletionListAreAllDrawnAgain) {
  TempDir dir;
  write_file(dir.file("f.bin"), std::vector<uint8_t>(17, 0xB1));
  ScriptedEditor s(ConsoleKind::Ibm, {dir.file("f.bin")});
  s.keys("F1 Esc,K").type("display-").keys("Space Ctl-U").type("bind-to-key").keys("Return Ctl-G").run();
  for (int r = 0; r < s.ed.term.screen_rows - 1; ++r) {
    std::string drawn = s.row(r);
    std::string shown = s.machine.screen_row(r);
    drawn.erase(drawn.find_last_not_of(' ') + 1);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, drawn) << "row " << r;
  }
}

}  // namespace
}  // namespace zimb::test
