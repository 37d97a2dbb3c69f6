// Completion in the prompts that name something: Space or Tab completes as far
// as the candidates agree, accepts the only one, lists several after the reply
// (or in the list buffer in a window given back when the reply ends), and
// says when there is none. The screen is looked at while the reply waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/env_guard.h"
#include "core/keys.h"
#include "scripted/scripted_editor.h"
#include "store/buffer.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

// What the user saw each time the editor waited for a key.
struct Glimpse {
  std::string echo;   // the terminal's echo row, trailing blanks removed
  int cursor_col;     // where the terminal's cursor stood
  int windows;        // windows on the screen
  bool list_shown;    // one of them shows the list buffer
  bool list_current;  // the list buffer's window is the current one
  int bells;          // beeps so far
  std::vector<std::string> list_rows;  // the list buffer's rows while a window shows it
};

// The hook can hold no state of its own: the glimpses go here.
std::vector<Glimpse>* glimpses = nullptr;
const ScriptedMachine* glimpsed = nullptr;

KeyCode glimpse_get_key(Editor& ed) {
  std::string echo = glimpsed->screen_row(ed.term.screen_rows - 1);
  echo.erase(echo.find_last_not_of(' ') + 1);
  Glimpse g{echo, glimpsed->screen_cursor_col(), 0, false, false, glimpsed->bell_count(), {}};
  for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    ++g.windows;
    g.list_shown |= w->w_buffer == ed.store.list_buffer;
  }
  g.list_current = ed.store.current_window->w_buffer == ed.store.list_buffer;
  if (g.list_shown)
    for (int r = 0; r < list_row_count(ed); ++r) g.list_rows.push_back(list_row_text(ed, r));
  glimpses->push_back(g);
  return get_key(ed);
}

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvGuard::put("HOME", dir.path());
    EnvGuard::put("XDG_CONFIG_HOME", dir.file("config"));
  }
  void TearDown() override {
    glimpses = nullptr;
    glimpsed = nullptr;
  }
  // Watches what the editor shows while it waits for keys.
  void watch(ScriptedEditor& s) {
    seen.clear();
    glimpses = &seen;
    glimpsed = &s.machine;
    s.ed.hooks.get_key = glimpse_get_key;
  }
  // What the screen showed before the last key was read.
  const Glimpse& last() const { return seen.back(); }

  EnvGuard env{"HOME", "XDG_CONFIG_HOME"};
  TempDir dir;
  std::vector<Glimpse> seen;
};

// Each case opens a prompt, types a reply and one completion key; the echo
// row is read while the editor waits for the next key (Ctl-G, which ends it).
TEST_F(CompletionTest, SeveralCandidatesAreListedAfterTheReplyAndNoneIsSaid) {
  struct Case {
    const char* opener;
    const char* typed;
    const char* complete;  // the completion keys
    const char* echo;      // the echo row then
  };
  const Case cases[] = {
      // Nothing left to add: the candidates follow the reply.
      {"Esc,X", "show-v", "Space", "Command to execute: show-v  [show-values show-version]"},
      {"Esc,X", "show-v", "Tab", "Command to execute: show-v  [show-values show-version]"},
      // The first Space completes as far as the names agree; the list waits
      // for a second one.
      {"Esc,X", "save", "Space", "Command to execute: save-"},
      {"Ctl-X,B", "alp", "Space", "Enter name of buffer to goto: alpha"},
      {"Ctl-X,B", "alp", "Space Space", "Enter name of buffer to goto: alpha  [alpha1 alpha2]"},
      {"Ctl-X,K", "alpha", "Tab", "Enter name of buffer to delete: alpha  [alpha1 alpha2]"},
      // No candidate: a beep and a note, the reply kept.
      {"Esc,X", "xyz", "Space", "Command to execute: xyz  [No match]"},
      {"Esc,Y", "zz", "Space", "Yank from buffer: zz  [No match]"},
  };
  for (const Case& c : cases) {
    ScriptedEditor s;
    // Two buffers alike but for their last character, and back to main.
    s.keys("Ctl-X,B").type("alpha1").keys("Return Ctl-X,B").type("alpha2").keys("Return Ctl-X,B").type("main");
    s.keys("Return").run();
    watch(s);
    const int bells = s.machine.bell_count();
    s.keys(c.opener).type(c.typed).keys(c.complete).keys("Ctl-G").run();
    EXPECT_EQ(last().echo, c.echo) << c.opener << " " << c.typed;
    // The cursor waits at the end of the reply, not after the note.
    const std::string echo = c.echo;
    const size_t note = echo.find("  [");
    EXPECT_EQ(last().cursor_col, static_cast<int>(note == std::string::npos ? echo.size() : note)) << c.typed;
    const bool none = echo.find("[No match]") != std::string::npos;
    EXPECT_EQ(last().bells - bells, none ? 1 : 0) << c.typed;
    EXPECT_EQ(s.ed.store.current_buffer->b_bname, "main");
  }
}

// The note goes at the next key and the reply goes on from where it was.
TEST_F(CompletionTest, TypingOnAfterTheListCompletesAndRunsTheOneCommand) {
  ScriptedEditor s;
  s.keys("Esc,Ctl-V").run();
  const std::string version = s.echo();
  ASSERT_NE(version, "");
  s.keys("Ctl-G").run();
  watch(s);
  s.keys("Esc,X").type("show-v").keys("Space").type("e").keys("Tab").run();
  EXPECT_EQ(last().echo, "Command to execute: show-ve");
  EXPECT_EQ(s.echo(), version);
}

// The structure view's Type: completes among the loaded types, the user's own
// descriptions included.
TEST_F(CompletionTest, StructureTypesCompleteAndList) {
#ifndef ZIMB_POKE
  GTEST_SKIP() << "built without the structure view";
#endif
  const std::string poke = dir.file("config") + "/zimb/poke";
  ASSERT_EQ(std::system(("mkdir -p " + poke).c_str()), 0);
  std::ofstream(poke + "/pair.pk") << "type Zimb_Aa = struct { uint<8> a; };\n"
                                   << "type Zimb_Ab = struct { uint<16> b; };\n";
  std::ofstream(dir.file("data.bin")) << std::string(16, 'x');
  struct Case {
    const char* keys;  // after "Zimb_"
    const char* echo;
  };
  const Case cases[] = {
      {"Space", "Type: Zimb_A"},
      {"Space Space", "Type: Zimb_A  [Zimb_Aa Zimb_Ab]"},
      {"X Space", "Type: Zimb_X  [No match]"},
  };
  for (const Case& c : cases) {
    ScriptedEditor s(ConsoleKind::Ansi, {dir.file("data.bin")});
    watch(s);
    s.keys("Ctl-X,T").type("Zimb_").keys(c.keys).keys("Ctl-G").run();
    EXPECT_EQ(last().echo, c.echo) << c.keys;
  }
  // One candidate: accepted at once, and the next question comes.
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("data.bin")});
  watch(s);
  s.keys("Ctl-X,T").type("Zimb_Ab").keys("Space Ctl-G").run();
  EXPECT_EQ(last().echo.substr(0, 3), "At:") << last().echo;
}

// Too many to fit after the reply: they go to the list buffer in a window
// while the reply is typed, the user's window staying current, and the
// windows are as they were once the reply ends.
TEST_F(CompletionTest, ManyCandidatesBorrowAWindowThatIsGivenBack) {
  std::ofstream(dir.file("data.bin")) << std::string(4000, 'x');
  struct Case {
    const char* name;
    const char* setup;  // keys that lay the windows out first
  };
  const Case cases[] = {
      {"one window", ""},
      {"two windows, the lower moved", "Ctl-X,2 Ctl-X,N Ctl-U 3 0 0 Ctl-F Ctl-X,N"},
      {"the buffer list on the screen", "Ctl-X,Ctl-B Ctl-X,N"},
  };
  for (const ConsoleKind kind : {ConsoleKind::Ansi, ConsoleKind::Ibm}) {
    for (const Case& c : cases) {
      const std::string where = std::string(c.name) + (kind == ConsoleKind::Ibm ? ", PC console" : ", ANSI console");
      ScriptedEditor s(kind, {dir.file("data.bin")});
      s.keys(c.setup).run();
      std::vector<Window> before;
      for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) before.push_back(*w);
      const Window* current = s.ed.store.current_window;
      const bool list_before = s.ed.store.list_buffer->b_windows != 0;
      std::vector<std::string> screen_before;
      for (int r = 0; r < 24; ++r) screen_before.push_back(s.row(r));

      // The reply goes on to one command, which runs in the user's window.
      watch(s);
      s.keys("Esc,X").type("s").keys("Space").type("how-ver").keys("Space").run();
      const Glimpse* listing = nullptr;
      for (const Glimpse& g : seen)
        if (g.echo == "Command to execute: s") listing = &g;  // the last: after the Space
      ASSERT_NE(listing, nullptr) << where;
      EXPECT_TRUE(listing->list_shown) << where;
      EXPECT_FALSE(listing->list_current) << where;
      EXPECT_EQ(listing->windows, before.size() == 1 ? 2 : static_cast<int>(before.size())) << where;
      EXPECT_EQ(listing->cursor_col, 21) << where;
      const std::vector<std::string>& rows = listing->list_rows;
      EXPECT_NE(std::find(rows.begin(), rows.end(), "show-version"), rows.end()) << where;
      EXPECT_EQ(s.echo().substr(0, 4), "ZIMB") << where;  // show-version ran

      EXPECT_EQ(s.ed.store.current_window, current) << where;
      std::vector<Window> after;
      for (const Window* w = s.ed.store.window_list; w != nullptr; w = w->w_next) after.push_back(*w);
      ASSERT_EQ(after.size(), before.size()) << where;
      for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].w_buffer, before[i].w_buffer) << where << " window " << i;
        EXPECT_EQ(after[i].w_toprow, before[i].w_toprow) << where << " window " << i;
        EXPECT_EQ(after[i].w_rows, before[i].w_rows) << where << " window " << i;
        if (before[i].w_buffer != s.ed.store.list_buffer) {
          EXPECT_EQ(after[i].w_curline, before[i].w_curline) << where << " window " << i;
          EXPECT_EQ(after[i].w_curoff, before[i].w_curoff) << where << " window " << i;
        }
      }
      EXPECT_EQ(s.ed.store.list_buffer->b_windows != 0, list_before) << where;
      // The windows' rows are drawn as they were (the mode lines included).
      for (int r = 0; r < 24; ++r) EXPECT_EQ(s.row(r), screen_before[static_cast<size_t>(r)]) << where << " row " << r;
    }
  }
}

}  // namespace
}  // namespace zimb::test
