// Shared by the bindings and help tests: an editor with a scratch directory,
// the command a key runs, the list buffer's rows as text, and a guard that
// puts HOME, PATH and the working directory back after a test changes them.
#pragma once
#include <string>

#include "common/env_guard.h"
#include "core/command_table.h"
#include "scripted_editor.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {

class BindingsTest : public ::testing::Test {
 protected:
  EnvGuard env{"HOME", "PATH"};
  TempDir dir;
  ScriptedEditor s;

  // A command whose prompt is answered with reply, then Return.
  ScriptedEditor& command(const char* keys, const std::string& reply) {
    return s.keys(keys).type(reply).keys("Return");
  }
  // The name of the command a key runs, "" when it is unbound.
  static std::string bound(const Editor& ed, KeyCode code) {
    const CommandEntry* e = ed.keys.key_map[code];
    return e ? e->c_name : "";
  }
  std::string bound(KeyCode code) const { return bound(s.ed, code); }
  CommandEntry* entry(const char* name) { return command_lookup(s.ed, name); }

  std::string list_text(int r) const { return list_row_text(s.ed, r); }
  int list_rows() const { return list_row_count(s.ed); }
  // The number of key_map entries that point at e, counted afresh.
  int keys_of(const CommandEntry* e) const {
    int n = 0;
    for (const CommandEntry* k : s.ed.keys.key_map) n += k == e;
    return n;
  }
};

}  // namespace zimb::test
