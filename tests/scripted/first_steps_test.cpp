// The README's "First steps", key for key: each step's keys as the section
// names them, on a file made here, and what the section says they do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scripted/scripted_editor.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "store/position.h"
#include "store/ring.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string buffer_text(const Buffer* b) {
  std::string out(static_cast<size_t>(buffer_end(b) - line_addr(b->b_header)), '\0');
  out.resize(buffer_read(b, line_addr(b->b_header), reinterpret_cast<uint8_t*>(out.data()), out.size()));
  return out;
}

// The mode line of the first window.
std::string mode_line(const ScriptedEditor& s) {
  const Window* w = s.ed.store.window_list;
  return s.row(w->w_toprow + w->w_rows);
}

TEST(FirstSteps, EveryKeyOfTheSectionDoesWhatItSays) {
  TempDir dir;
  const std::string path = dir.file("greeting.bin");
  std::ofstream(path, std::ios::binary) << "Hello, world!\n" << std::string(50, '\0');
  ScriptedEditor s(ConsoleKind::Ansi, {path});
  s.run();
  const Window* w = s.ed.store.current_window;
  // The mode line: name, file, [RW], the cursor's address, the unit, the view.
  EXPECT_NE(mode_line(s).find("greeting.bin"), std::string::npos) << mode_line(s);
  EXPECT_NE(mode_line(s).find("[RW]"), std::string::npos);
  EXPECT_NE(mode_line(s).find("CURSOR=00000000"), std::string::npos);
  EXPECT_NE(mode_line(s).find("HEX"), std::string::npos);

  // Moving: a digit, a row, the end and the start.
  s.keys("Ctl-F Ctl-F").run();
  EXPECT_EQ(cursor_addr(w), 1u);
  s.keys("Ctl-N").run();
  EXPECT_EQ(cursor_addr(w), 17u);
  s.keys("Esc,>").run();
  EXPECT_EQ(cursor_addr(w), 64u);
  s.keys("Esc,<").run();
  EXPECT_EQ(cursor_addr(w), 0u);
  EXPECT_NE(mode_line(s).find("CURSOR=00000000"), std::string::npos);

  // Going to an address (in hexadecimal): 7 is the "w" of "world".
  s.keys("Ctl-X,G").type("7").keys("Return").run();
  EXPECT_EQ(cursor_addr(w), 7u);

  // The ASCII view: typed characters are inserted (I on the mode line) ...
  s.keys("Esc,Ctl-A").run();
  EXPECT_NE(mode_line(s).find("ASCII"), std::string::npos) << mode_line(s);
  EXPECT_EQ(mode_line(s).substr(0, 7), "ZIMB  I");
  s.type("big ").run();
  EXPECT_EQ(buffer_text(w->w_buffer).substr(0, 18), "Hello, big world!\n");
  // ... and one undo takes the typing back.
  s.keys("Ctl-X,U").run();
  EXPECT_EQ(buffer_text(w->w_buffer).substr(0, 14), "Hello, world!\n");

  // Patching a string in place: overwrite (O) with Ctl-X,Ctl-A, then type.
  s.keys("Ctl-X,G").type("7").keys("Return Ctl-X,Ctl-A").run();
  EXPECT_EQ(mode_line(s)[6], 'O') << mode_line(s);
  s.type("there").run();
  EXPECT_EQ(buffer_text(w->w_buffer).substr(0, 14), "Hello, there!\n");
  EXPECT_EQ(buffer_end(w->w_buffer), 64u) << "overwriting keeps the size";

  // Back to hexadecimal, where digits overwrite the digit under the cursor.
  s.keys("Esc,Backspace Esc,<").type("4A").run();
  EXPECT_EQ(buffer_text(w->w_buffer)[0], 'J');

  // Saving keeps the file as it was read beside it; quitting needs no question.
  s.keys("Ctl-X,Ctl-S").run();
  EXPECT_EQ(file_text(path).substr(0, 14), "Jello, there!\n");
  EXPECT_EQ(file_text(path + ".bak").substr(0, 14), "Hello, world!\n");
  s.keys("Ctl-X,Ctl-C").run();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.exit_status, 0);
}

// The one-line pointers at the end of the section: each key does what its
// line says.
TEST(FirstSteps, ThePointersAtTheEndReachTheirCommands) {
  TempDir dir;
  const std::string path = dir.file("greeting.bin");
  std::ofstream(path, std::ios::binary) << "Hello, world!\n";
  ScriptedEditor s(ConsoleKind::Ansi, {path});
  s.keys("Esc,S").type("6F").keys("Return").run();  // search: the first "o"
  EXPECT_EQ(cursor_addr(s.ed.store.current_window), 4u) << s.echo();
  s.keys("Esc,=").run();
  EXPECT_TRUE(s.echo() == "Values pane shown" || s.echo() == "Values pane hidden") << s.echo();
  s.keys("Esc,?").run();
  EXPECT_EQ(s.ed.store.current_buffer, s.ed.store.list_buffer);
  s.keys("Ctl-X,D Ctl-X,U").run();  // what a key runs and does
  EXPECT_EQ(s.echo().substr(0, 18), "Ctl-X,U runs undo:") << s.echo();
  s.keys("Esc,X").type("apropos").keys("Return").type("save").keys("Return").run();
  EXPECT_EQ(s.ed.store.current_buffer, s.ed.store.list_buffer) << s.echo();
}

}  // namespace
}  // namespace zimb::test
