// Bracketed paste on a real terminal: on while the editor's screen is up, off
// while a shell has the terminal and after exit, and a paste that holds the
// quit keys is data that quits nothing.
#include <sys/stat.h>

#include <fstream>

#include "e2e/zimb_session.h"

namespace zimb_e2e {
namespace {

constexpr const char* kMarker = "SHELL WAS HERE";
constexpr const char* kPasteOn = "\x1b[?2004h";
constexpr const char* kPasteOff = "\x1b[?2004l";

// Whether bracketed paste was last turned on (true) or off before `until`.
std::optional<bool> paste_mode_before(const std::string& out, size_t until) {
  const std::string upto = out.substr(0, until);
  const size_t on = upto.rfind(kPasteOn);
  const size_t off = upto.rfind(kPasteOff);
  if (on == std::string::npos && off == std::string::npos) return std::nullopt;
  if (off == std::string::npos) return true;
  return on != std::string::npos && on > off;
}

TEST_F(ZimbTest, BracketedPasteIsOnOnlyWhileTheEditorHasTheTerminal) {
  const std::filesystem::path shell = dir_ / "fakesh";
  {
    std::ofstream script(shell);
    script << "#!/bin/sh\nprintf '" << kMarker << "\\r\\n'\nexit 0\n";
  }
  ASSERT_EQ(::chmod(shell.c_str(), 0755), 0);
  PtyOptions options;
  options.env = {{"SHELL", shell.string()}, {"COMSPEC", ""}};
  PtySession& s = start(options);
  ASSERT_TRUE(ready(s));
  EXPECT_EQ(paste_mode_before(s.raw_output(), s.raw_output().size()), true) << "on at start";

  s.send(kCtlXC);
  ASSERT_TRUE(s.wait_until([&] { return s.raw_output().find(kMarker) != std::string::npos; })) << report(s);
  ASSERT_TRUE(ready(s));
  const size_t shell_wrote = s.raw_output().find(kMarker);
  EXPECT_EQ(paste_mode_before(s.raw_output(), shell_wrote), false) << "off for the shell";
  EXPECT_EQ(paste_mode_before(s.raw_output(), s.raw_output().size()), true) << "on again after it";

  // Pasted into the hex view, the digits go in and the Ctl-X after them stops
  // the paste as a bad digit: the Ctl-X Ctl-C in it does not quit.
  s.send(std::string("\x1b[200~") + "41 4" + kCtlXCtlC + "\x1b[201~");
  ASSERT_TRUE(s.wait_for_text(kEchoRow, "ERROR: bad key = Ctl-X")) << report(s);
  ASSERT_TRUE(s.wait_for_text(0, "41 40")) << report(s);
  EXPECT_FALSE(s.wait_exit(300).has_value()) << "the paste quit the editor";

  s.send("\x18U");  // undo: the whole paste at once, so quitting asks nothing
  ASSERT_TRUE(s.wait_until([&] { return s.row_text(kModeRow).find("ZIMB *") == std::string::npos; })) << report(s);
  s.send(kCtlXCtlC);
  const auto status = s.wait_exit();
  ASSERT_TRUE(status.has_value()) << report(s);
  EXPECT_EQ(paste_mode_before(s.raw_output(), s.raw_output().size()), false) << "off at exit";
  EXPECT_TRUE(modes_restored(s));
}

}  // namespace
}  // namespace zimb_e2e
