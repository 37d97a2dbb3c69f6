// The example bindings file in doc/ loaded with bindings-load: every line that
// is not a comment binds its key to its command, its key name is the one the
// editor gives that key, and the commented lines bind nothing.
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bindings_fixture.h"
#include "core/keys.h"

namespace zimb::test {
namespace {

const std::string EXAMPLE = std::string(ZIMB_SOURCE_DIR) + "/doc/zimbrc.example";

struct ExampleLine {
  std::string command;
  std::string key_name;
  KeyCode code;
};

// The lines of the file that are not comments: the first field, the middle
// fields (a key name may hold a blank), the last field in hexadecimal.
std::vector<ExampleLine> active_lines(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<ExampleLine> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    if (words.size() < 3) {
      ADD_FAILURE() << "a line that binds nothing: " << line;
      continue;
    }
    std::string key = words[1];
    for (size_t i = 2; i + 1 < words.size(); ++i) key += " " + words[i];
    lines.push_back({words.front(), key, static_cast<KeyCode>(std::stoul(words.back(), nullptr, 16))});
  }
  return lines;
}

TEST(ZimbrcExample, LoadsWithEveryLineBindingItsKey) {
  EnvGuard env{"HOME", "PATH"};
  TempDir home;
  // No personal bindings file takes part: HOME and the working directory are
  // empty scratch directories.
  EnvGuard::put("HOME", home.path());
  ASSERT_EQ(::chdir(home.path().c_str()), 0);
  ScriptedEditor s(ConsoleKind::Ibm);
  const KeyCode F1 = 0x4BB;
  const std::string f1_before = s.ed.keys.key_map[F1]->c_name;

  s.keys("Ctl-X,L").type(EXAMPLE).keys("Return").run();
  EXPECT_EQ(s.echo(), "ok");

  const std::vector<ExampleLine> lines = active_lines(EXAMPLE);
  EXPECT_GE(lines.size(), 4u) << "the arrow keys at least";
  for (const ExampleLine& line : lines) {
    ASSERT_LT(line.code, KEY_MAP_SIZE) << line.command;
    const CommandEntry* e = s.ed.keys.key_map[line.code];
    ASSERT_NE(e, nullptr) << line.command << " " << line.key_name;
    EXPECT_EQ(std::string(e->c_name), line.command) << line.key_name;
    EXPECT_NE(e->c_flags & CF_USER, 0) << line.command;
    EXPECT_EQ(key_name(s.ed, line.code), line.key_name) << line.command;
  }
  // The commented-out example leaves F1 as it was.
  EXPECT_EQ(s.ed.keys.key_map[F1]->c_name, f1_before);
}

}  // namespace
}  // namespace zimb::test
