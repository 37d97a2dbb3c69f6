// Key sequences that once left a window holding a position in another
// buffer's ring: a command that works on another buffer (save-all-buffers
// makes each buffer current in turn) must not drag the windows of a linked
// buffer to the current window's cursor. Each key is followed by the
// invariant checker (ScriptedEditor::run).
#include "file_commands_fixture.h"
#include "store/position.h"

namespace zimb::test {
namespace {

// The digit typed at the end once spun for ever in the overwrite.
TEST(LinkedWindows, SaveAllWhileTheSaveBufferIsShownKeepsEveryWindowOnItsBuffer) {
  TempDir dir;
  write_file(dir.file("f0.bin"), {});
  write_file(dir.file("f2.bin"), pattern_bytes(17));
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("f0.bin"), dir.file("f2.bin")});
  for (const char* key : {"Esc,L", "Esc,Ctl-W", "Ctl-X,Return", "Esc,+", "8"}) s.keys(key).run();
  EXPECT_EQ(check_invariants(s.ed), "");
  EXPECT_EQ(s.ed.store.current_window->w_buffer, s.ed.store.current_buffer);
}

// This one drew "ERROR: row less than zero" into the middle of the screen.
TEST(LinkedWindows, SaveAllAfterABaseAddressKeepsTheRowsInTheirWindows) {
  TempDir dir;
  write_file(dir.file("f3.bin"), pattern_bytes(300));
  write_file(dir.file("f1.bin"), pattern_bytes(1));
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("f3.bin"), dir.file("f1.bin")});
  s.keys("Esc,L").run();
  s.keys("Ctl-X,Ctl-F").type(dir.file("f3.bin") + " 1000 +1000").keys("Return").run();
  for (const char* key : {"Ctl-X,Ctl-B", "Ctl-X,Return", "Ctl-X,0"}) s.keys(key).run();
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
  EXPECT_EQ(check_invariants(s.ed), "");
}


// A buffer or file name holding control bytes (an escape sequence, typed
// with Ctl-Q or given on the command line) shows them as caret pairs in
// messages, the mode line and the buffer list; none reaches the terminal raw.
TEST(ControlBytesInNames, NeverReachTheTerminalRaw) {
  TempDir dir;
  const std::string sequence = "\x1b]0;pwned\x07";
  const std::string file = dir.file("x" + sequence + "y");
  write_file(file, pattern_bytes(4));
  ScriptedEditor s(ConsoleKind::Ansi, {file});
  EXPECT_NE(s.row(23).find("x^[]0;pwned^Gy"), std::string::npos) << s.row(23);
  s.keys("Esc,Ctl-N a Ctl-Q Ctl-A b Ctl-Q Ctl-G Return").run();
  s.keys("Esc,L").run();
  EXPECT_EQ(s.echo(), "All windows on buffer <a^Ab^G> are linked");
  s.keys("Ctl-X,Ctl-B").run();
  EXPECT_EQ(s.machine.output().find(sequence), std::string::npos);
  EXPECT_EQ(s.machine.output().find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(s.machine.output().find('\x07'), std::string::npos);
}


// With the checker after every command (ZIMB_CHECK=1), a broken store is
// reported on the echo line as an error and kept for standard error.
TEST(CheckEachCommand, ABrokenStoreIsReportedAfterTheCommand) {
  ScriptedEditor s;
  s.ed.cmd.check_each_command = true;
  s.keys("Ctl-F").run();
  EXPECT_EQ(s.ed.echo.reports, std::vector<std::string>{});
  Buffer* b = s.ed.store.current_buffer;
  ++b->b_windows;  // a count that no window backs
  s.keys("Ctl-F");
  command_loop_step(s.ed);
  --b->b_windows;
  ASSERT_EQ(s.ed.echo.reports.size(), 1u);
  EXPECT_EQ(s.ed.echo.reports[0].rfind("ERROR: buffer \"main\"", 0), 0u) << s.ed.echo.reports[0];
  EXPECT_EQ(s.echo(), s.ed.echo.reports[0].substr(0, 80));
}

// A linked window the current one drags along shows its new cursor on its
// own mode line, as the current window does: moving the follower's cursor
// without moving its top once left its CURSOR= field on the old address.
TEST(LinkedWindows, AFollowerShowsItsNewCursorOnItsModeLine) {
  for (const bool same_buffer : {false, true}) {
    TempDir dir;
    write_file(dir.file("a.bin"), pattern_bytes(300));
    write_file(dir.file("b.bin"), pattern_bytes(300));
    ScriptedEditor s(ConsoleKind::Ansi, {dir.file("a.bin"), dir.file("b.bin")});
    s.keys("Ctl-X,2").run();
    if (!same_buffer) s.keys("Ctl-X,B").type("b.bin").keys("Return").run();
    s.keys("Esc,L").run();
    s.keys("Ctl-F Ctl-F Ctl-F Ctl-N").run();
    int mode_lines = 0;
    for (int r = 0; r < s.ed.term.screen_rows; ++r) {
      if (s.row(r).find("CURSOR=") == std::string::npos) continue;
      ++mode_lines;
      EXPECT_NE(s.row(r).find("CURSOR=00000011,"), std::string::npos) << s.row(r) << (same_buffer ? " same buffer" : "");
    }
    EXPECT_EQ(mode_lines, 2);
    for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) EXPECT_EQ(cursor_addr(w), 0x11u);
  }
}

}  // namespace
}  // namespace zimb::test
