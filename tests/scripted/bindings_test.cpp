// Commands by name and key bindings: extended-command with Space completing
// names, the save buffer's refusal, bind-to-key with exact key counts,
// binding-for-key, the lines of a bindings file, and where it is found.
#include "core/bindings.h"

#include <sys/stat.h>

#include <fstream>

#include "bindings_fixture.h"
#include "common/buffer_bytes.h"
#include "core/bindings_file.h"
#include "files/file_io.h"
#include "store/buffer.h"
#include "store/line.h"

namespace zimb::test {
namespace {

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

TEST_F(BindingsTest, ExtendedCommandCompletesWithSpaceAndRunsTheCommand) {
  s.keys("Esc,Ctl-V").run();
  const std::string version = s.echo();
  ASSERT_NE(version, "");
  s.keys("Ctl-G").run();
  // "show-" is shared by four names: Space adds nothing and does not accept.
  s.keys("Esc,X").type("show-").keys("Space").type("ver").keys("Space").run();
  EXPECT_EQ(s.echo(), version);

  command("Esc,X", "no-such-command").run();
  EXPECT_EQ(s.echo(), "ERROR: Unknown extended command");
}

// By name, a changing command skips execute's read-only check, except in the
// save buffer: a yank there would copy the bytes it appends without end.
TEST_F(BindingsTest, ChangingCommandsByName) {
  Buffer* main = s.ed.store.current_buffer;
  ASSERT_EQ(save_byte(s.ed, main, 0x11), TRUE);
  ASSERT_EQ(save_byte(s.ed, main, 0x22), TRUE);
  main->b_flags |= BF_READONLY;
  command("Esc,X", "delete-forw-char").run();
  EXPECT_EQ(buffer_end(main), 1u);

  Buffer* save = s.ed.store.save_buffer;
  ASSERT_EQ(save_byte(s.ed, save, 0x33), TRUE);
  command("Ctl-X,B", "save-buffer").run();
  ASSERT_EQ(s.ed.store.current_buffer, save);
  s.ed.store.alloc_budget = 64;  // were a yank let through, it would end here, not at the heap's end
  for (const char* name : {"yank", "delete-forw-char", "insert-unit"}) {
    command("Esc,X", name).run();
    EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified") << name;
    EXPECT_EQ(buffer_end(save), 1u) << name;
  }
  s.ed.store.alloc_budget = -1;
  command("Esc,X", "move-to-end").run();  // moving is allowed
  EXPECT_EQ(s.ed.store.current_window->w_curoff + line_addr(s.ed.store.current_window->w_curline), 1u);
}

// Nor do they run in the list buffer, whether it shows the buffer list or
// the help listing: its rows are the editor's own.
TEST_F(BindingsTest, ChangingCommandsByNameLeaveTheListBufferAlone) {
  ASSERT_EQ(save_byte(s.ed, s.ed.store.save_buffer, 0x33), TRUE);  // something to yank
  for (const char* listing : {"Ctl-X,Ctl-B", "Esc,?"}) {
    s.keys(listing).run();
    Buffer* list = s.ed.store.list_buffer;
    ASSERT_EQ(s.ed.store.current_buffer, list) << listing;
    const std::vector<uint8_t> before = contents(list);
    ASSERT_FALSE(before.empty()) << listing;
    for (const char* name : {"delete-forw-char", "yank", "insert-unit", "unit-twiddle"}) {
      command("Esc,X", name).run();
      EXPECT_EQ(s.echo(), "ERROR: Buffer can not be modified") << listing << " " << name;
      EXPECT_EQ(contents(list), before) << listing << " " << name;
    }
    EXPECT_EQ(list->b_flags & BF_CHANGED, 0) << listing;
    command("Esc,X", "move-to-end").run();  // moving is allowed
    EXPECT_EQ(s.ed.store.current_window->w_curoff + line_addr(s.ed.store.current_window->w_curline),
              before.size()) << listing;
  }
}

TEST_F(BindingsTest, BindToKeyMovesTheKeyAndKeepsCountsExact) {
  CommandEntry* version = entry("show-version");
  CommandEntry* save = entry("file-save");
  s.keys("Esc,Ctl-V").run();
  const std::string version_text = s.echo();

  // Ctl-X,Ctl-S leaves file-save for show-version, named with completion.
  s.keys("Esc,K").type("show-ver").keys("Space Ctl-X,Ctl-S").run();
  EXPECT_EQ(s.machine.screen_row(24).substr(0, 46), "Function: show-version Key: Ctl-X,Ctl-S       ");
  EXPECT_EQ(bound(0x553), "show-version");
  EXPECT_EQ(version->c_keys, 2);
  EXPECT_EQ(save->c_keys, 0);
  EXPECT_NE(version->c_flags & CF_USER, 0);
  EXPECT_EQ(save->c_flags & CF_USER, 0);

  // Binding a key to the command it has keeps the count and still marks it.
  CommandEntry* mark = entry("mark-set");
  s.keys("Esc,K").type("mark-set").keys("Return Esc,.").run();
  EXPECT_EQ(mark->c_keys, 1);
  EXPECT_NE(mark->c_flags & CF_USER, 0);

  // An unbound key gains a command.
  s.keys("Esc,K").type("file-save").keys("Return Esc,J").run();
  EXPECT_EQ(save->c_keys, 1);
  for (const CommandEntry* e : {version, save, mark}) EXPECT_EQ(e->c_keys, keys_of(e)) << e->c_name;

  s.keys("Ctl-G Ctl-X,Ctl-S").run();
  EXPECT_EQ(s.echo(), version_text);
}

TEST_F(BindingsTest, BindToKeyRefusals) {
  command("Esc,K", "no-such-command").run();
  EXPECT_EQ(s.echo(), "ERROR: Unknown function for binding");
  s.ed.macro.macro_record = 0;  // as while a macro is recorded
  s.keys("Esc,K").run();
  EXPECT_EQ(s.echo(), "Not now");
  s.ed.macro.macro_record = MACRO_NONE;
  s.keys("Esc,K Ctl-G").run();  // a Ctl-G reply binds nothing
  EXPECT_EQ(bound(0x24A), "");
}

TEST_F(BindingsTest, BindingForKey) {
  const struct {
    const char* keys;
    const char* echo;
  } cases[] = {
      {"Ctl-X,Ctl-S", "Ctl-X,Ctl-S is bound to file-save"},
      {"Esc,J", "Esc,J is unbound"},
      {"Rubout", "Rubout is bound to delete-back-char"},
      {"Esc,[ A", "FN,A is unbound"},
      {"Ctl-G", "Ctl-G is bound to abort-cmd"},  // outside a macro's replay Ctl-G is named like any key
  };
  for (const auto& c : cases) {
    s.keys("Ctl-X,?").keys(c.keys).run();
    EXPECT_EQ(s.echo(), c.echo) << c.keys;
  }
}

// Each line of the file with the key it touches and what that key runs
// afterwards; the lines are read in this order from one file.
TEST_F(BindingsTest, BindingsFileLines) {
  const std::string overlong_tail = "yank Esc,M 24D";
  const struct {
    std::string line;
    KeyCode code;
    const char* after;  // nullptr: the key keeps what it had
  } cases[] = {
      {"file-save       F1     4BB\n", 0x4BB, "file-save"},
      {"#  file-save    F2     4BC\n", 0x4BC, nullptr},              // comment
      {"show-version    Ctl-   120\r\n", 0x120, "show-version"},     // key name with a blank, CR
      {"help            Esc,J  24A\n", 0x24A, "help"},
      {"move-to-end\n", 0x24A, "help"},                             // one field: 24A stays help
      {"mark-set        Esc,N  0\n", 0x24E, nullptr},               // code 0
      {"mark-set        x      800\n", 0x24E, nullptr},             // beyond the key map
      {"mark-set        x      24Z\n", 0x24E, nullptr},             // not hexadecimal
      {"no-such-name    x      24E\n", 0x24E, nullptr},
      {"yank 250\n", 0x250, "yank"},                                // two fields
      {"yank\tEsc,S\t253\n", 0x253, "yank"},                        // tabs
      {"yank x 25a\n", 0x25A, "yank"},                              // lower case
      {"yank x " + std::string(70, '0') + "251\n", 0x251, nullptr},  // overlong field
      {"#" + std::string(140, ' ') + overlong_tail + "\n", 0x24D, nullptr},  // overlong line
      {"\n", 0, nullptr},
      {"yank x 24F", 0x24F, nullptr},                               // no line feed at the end
  };
  std::string text;
  for (const auto& c : cases) text += c.line;
  write_text(dir.file("keys"), text);
  std::vector<std::string> before;
  for (const auto& c : cases) before.push_back(bound(c.code));

  command("Ctl-X,L", dir.file("keys")).run();
  EXPECT_EQ(s.echo(), "ok");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(bound(c.code), c.after ? c.after : before[i]) << c.line;
  }
  for (const auto& e : s.ed.keys.entries) EXPECT_EQ(e->c_keys, keys_of(e.get())) << e->c_name;
}

TEST_F(BindingsTest, BindingsLoadWithoutAFile) {
  mkdir(dir.file("sub").c_str(), 0700);
  for (const std::string& name : {dir.file("missing"), dir.file("sub")}) {
    command("Ctl-X,L", name).run();
    EXPECT_EQ(s.echo(), "Not found") << name;
  }
  command("Ctl-X,L", "").run();  // no name: nothing is read
  EXPECT_EQ(s.echo(), "");
}

// Where the bindings file is found: $HOME, then the current directory, then
// each PATH element; only regular files count.
TEST_F(BindingsTest, FindOrder) {
  enum Kind { NONE, FILE, DIR, FIFO };
  const std::string root = dir.path();
  const std::string deep = root + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
  for (const std::string& d : {root + "/home", root + "/cwd", root + "/p1", root + "/p2", root + "/cwd/sub",
                               root + "/home/sub", root + "/" + std::string(120, 'd'), deep})
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0) << d;
  ASSERT_EQ(chdir((root + "/cwd").c_str()), 0);
  auto place = [&](const std::string& path, Kind kind) {
    std::filesystem::remove_all(path);
    if (kind == FILE) write_text(path, "mark-set x 24A\n");
    if (kind == DIR) {
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    if (kind == FIFO) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
  };
  const struct {
    std::optional<std::string> home, path;
    Kind in_home, in_cwd, in_p2;
    std::string name, found;
  } cases[] = {
      {root + "/home", "", FILE, FILE, FILE, "zimbrc", root + "/home/zimbrc"},
      {root + "/home/", "", FILE, NONE, NONE, "zimbrc", root + "/home/zimbrc"},
      {std::nullopt, "", FILE, FILE, NONE, "zimbrc", "zimbrc"},
      {"", "", NONE, FILE, NONE, "zimbrc", "zimbrc"},
      {root + "/home", "::" + root + "/p1:" + root + "/p2/:", NONE, NONE, FILE, "zimbrc", root + "/p2/zimbrc"},
      {root + "/home", root + "/p2", DIR, FIFO, FILE, "zimbrc", root + "/p2/zimbrc"},
      {root + "/home", root + "/p2", FIFO, DIR, DIR, "zimbrc", ""},
      {std::nullopt, std::nullopt, NONE, NONE, NONE, "zimbrc", ""},
      {deep, "", NONE, NONE, NONE, "zimbrc", deep + "/zimbrc"},
      // A name holding '/' is used as given.
      {root + "/home", root + "/p2", FILE, FILE, FILE, "sub/zimbrc", "sub/zimbrc"},
  };
  for (const auto& c : cases) {
    place(root + "/home/zimbrc", c.in_home);
    place(root + "/cwd/zimbrc", c.in_cwd);
    place(root + "/p2/zimbrc", c.in_p2);
    if (c.found.rfind(deep, 0) == 0) place(c.found, FILE);
    if (c.name == "sub/zimbrc") {
      place(root + "/home/sub/zimbrc", FILE);
      place(root + "/cwd/sub/zimbrc", FILE);
    }
    EnvGuard::put("HOME", c.home);
    EnvGuard::put("PATH", c.path);
    FileHandle f;
    EXPECT_EQ(find_file(c.name, true, f), c.found) << c.home.value_or("(unset)") << " " << c.path.value_or("");
    EXPECT_EQ(f.fd >= 0, !c.found.empty());
  }
}

// Start-up reads zimbrc from HOME before the one in the current directory,
// and a FIFO in its place neither hangs nor binds anything.
TEST_F(BindingsTest, StartupReadsZimbrc) {
  const std::string root = dir.path();
  ASSERT_EQ(mkdir((root + "/home").c_str(), 0700), 0);
  ASSERT_EQ(chdir(root.c_str()), 0);
  write_text(root + "/home/zimbrc", "mark-set x 24A\n");
  write_text(root + "/zimbrc", "yank x 24A\n");
  EnvGuard::put("HOME", root + "/home");
  EnvGuard::put("PATH", "");
  {
    ScriptedEditor started;  // start-up applies HOME's file, not the current directory's
    EXPECT_EQ(bound(started.ed, 0x24A), "mark-set");
    EXPECT_EQ(started.echo(), "");
  }
  std::filesystem::remove(root + "/home/zimbrc");
  std::filesystem::remove(root + "/zimbrc");
  ASSERT_EQ(mkfifo((root + "/home/zimbrc").c_str(), 0600), 0);
  ScriptedEditor fresh;  // a FIFO named zimbrc neither hangs nor breaks start-up
  EXPECT_FALSE(fresh.exited);
  EXPECT_EQ(bound(fresh.ed, 0x24A), "");
  EXPECT_EQ(fresh.echo(), "");
}

}  // namespace
}  // namespace zimb::test
