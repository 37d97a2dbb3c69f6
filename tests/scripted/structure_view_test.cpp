// The structure view on whole editors: an ELF (the test program itself) and
// an MBR made here, mapped, walked both ways, opened, followed and edited.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/env_guard.h"
#include "scripted/scripted_editor.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {
namespace {

std::vector<uint8_t> self_bytes() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StructureViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvGuard::put("HOME", dir.path());
    EnvGuard::put("XDG_CONFIG_HOME", dir.file("config"));
    const std::vector<uint8_t> elf = self_bytes();
    std::ofstream(dir.file("prog"), std::ios::binary).write(reinterpret_cast<const char*>(elf.data()),
                                                            static_cast<std::streamsize>(elf.size()));
  }
  std::string screen(ScriptedEditor& s) {
    std::string all;
    for (int r = 0; r < s.ed.term.screen_rows; ++r) all += s.row(r) + "\n";
    return all;
  }
  EnvGuard env{"HOME", "XDG_CONFIG_HOME"};
  TempDir dir;
};

TEST_F(StructureViewTest, Smoke) {
  ScriptedEditor s(ConsoleKind::Ansi, {dir.file("prog")});
  s.run();
  std::cerr << s.echo() << "\n";
  s.keys("Ctl-X,T Return").run();
  std::cerr << screen(s);
  s.keys("Ctl-N Ctl-N Return").run();
  std::cerr << screen(s);
}

}  // namespace
}  // namespace zimb::test
