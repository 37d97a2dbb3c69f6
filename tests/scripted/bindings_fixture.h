// Shared by the bindings and help tests: an editor with a scratch directory,
// the command a key runs, the list buffer's rows as text, and a guard that
// puts HOME, PATH and the working directory back after a test changes them.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/command_table.h"
#include "scripted_editor.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {

// Restores HOME, PATH and the working directory when it goes out of scope.
class EnvGuard {
 public:
  EnvGuard() : home_(get("HOME")), path_(get("PATH")) {
    char buf[4096];
    if (::getcwd(buf, sizeof buf) != nullptr) cwd_ = buf;
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard() {
    put("HOME", home_);
    put("PATH", path_);
    if (!cwd_.empty()) {
      EXPECT_EQ(::chdir(cwd_.c_str()), 0);
    }
  }
  // Sets (or, with nullopt, removes) an environment variable.
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  static std::optional<std::string> get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  std::optional<std::string> home_, path_;
  std::string cwd_;
};

class BindingsTest : public ::testing::Test {
 protected:
  EnvGuard env;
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
