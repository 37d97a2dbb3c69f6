// An editor set up as at start-up without files, for the file primitives and
// range operations, with a scratch directory and the echo line's text.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/command_loop.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "unit/files/temp_dir.h"

namespace zimb::test {

class FilesTest : public ::testing::Test {
 protected:
  ScriptedMachine machine;
  Editor ed{machine};
  TempDir dir;

  FilesTest() { startup(ed, {}); }

  std::string echo_line() const {
    const auto& text = ed.screen.virtual_screen[static_cast<size_t>(ed.term.screen_rows - 1)].v_text;
    std::string s(text.begin(), text.end());
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Ctl-G for each error pause a step is expected to make.
  void expect_pauses(int n) {
    for (int i = 0; i < n; ++i) machine.push_bytes("\x07");
  }
};

}  // namespace zimb::test
