// What the editor tests share: a fixture that runs the built editor in a
// fresh temporary directory (also its HOME, so no personal bindings file is
// read), the key bytes a user types, and the mode line the editor draws.
#pragma once
#include <sys/wait.h>
#include <termios.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "e2e/pty_session.h"

namespace zimb_e2e {

inline constexpr int kModeRow = 23;  // the one window's mode line
inline constexpr int kEchoRow = 24;

// Keys as the terminal sends them.
inline constexpr const char* kCtlC = "\x03";
inline constexpr const char* kCtlXCtlC = "\x18\x03";
inline constexpr const char* kCtlXC = "\x18" "C";  // spawn-shell
inline constexpr const char* kEscCtlV = "\x1b\x16";  // show-version
inline constexpr const char* kEscA = "\x1b" "A";     // auto-save
inline constexpr const char* kUpArrow = "\x1b[A";    // unbound on the ANSI console
inline constexpr const char* kReturn = "\r";

inline constexpr const char* kVersion = "ZIMB, Ver 1.32,  11/07/91";

// The mode line of a window on an empty buffer in hexadecimal bytes with the
// cursor on the first digit of address 0, in insert mode (the editor starts in
// it), padded to 80 columns.
inline std::string empty_buffer_mode_line(const std::string& bname, const std::string& fname,
                                          bool auto_save, int width = 80) {
  char line[128];
  std::snprintf(line, sizeof line, "ZIMB  I %-12s File: %-12s [RW]%s", bname.c_str(),
                fname.c_str(), auto_save ? "[AU]" : "    ");
  char cursor[64];
  std::snprintf(cursor, sizeof cursor, "CURSOR=%08lX,%2X   HEX 8   %X", 0ul, 1u, 0u);
  std::string text = std::string(line) + cursor;
  text.resize(static_cast<size_t>(width), ' ');
  return text;
}

inline std::string describe_status(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// The editor ended by `sig`, as its parent sees it. Under AddressSanitizer a
// SIGSEGV or SIGBUS goes on, after the editor has restored the terminal, to
// the sanitizer's own handler, which reports it on standard error and exits
// with status 1 instead.
inline ::testing::AssertionResult ended_by_signal(const PtySession& s, int status, int sig) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == sig) return ::testing::AssertionSuccess();
#if defined(__SANITIZE_ADDRESS__)
  if ((sig == SIGSEGV || sig == SIGBUS) && WIFEXITED(status) && WEXITSTATUS(status) == 1 &&
      s.stderr_text().find("AddressSanitizer") != std::string::npos)
    return ::testing::AssertionSuccess();
#else
  (void)s;
#endif
  return ::testing::AssertionFailure() << describe_status(status) << ", not by signal " << sig;
}

// The terminal's modes are back to what they were before the editor started.
inline ::testing::AssertionResult modes_restored(const PtySession& s) {
  termios now = s.modes(), before = s.modes_before();
  if (same_line_discipline(now, before)) return ::testing::AssertionSuccess();
  char text[160];
  std::snprintf(text, sizeof text,
                "modes not restored: lflag %#x (was %#x), iflag %#x (was %#x), oflag %#x (was %#x)",
                now.c_lflag, before.c_lflag, now.c_iflag, before.c_iflag, now.c_oflag,
                before.c_oflag);
  return ::testing::AssertionFailure() << text;
}

// For failure messages: the screen, how the editor ended if it has, and what
// it wrote to standard error.
inline std::string report(PtySession& s) {
  auto status = s.wait_exit(0);
  return (status ? describe_status(*status) : std::string("still running")) + "\n" +
         s.screen_dump() + "stderr: " + s.stderr_text();
}

class ZimbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zimb-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Starts the editor. The tests are written for the plain ANSI console unless
  // they name another; default_console leaves ZIMB_MACHINE unset, as a user's
  // environment has it.
  PtySession& start(PtyOptions options = {}, bool default_console = false) {
    options.cwd = dir_;
    bool named = false;
    for (const auto& kv : options.env) named |= kv.first == "ZIMB_MACHINE";
    if (!named && !default_console) options.env.emplace_back("ZIMB_MACHINE", "ansi");
    session_ = std::make_unique<PtySession>(ZIMB_BINARY, options);
    return *session_;
  }

  // Types over the first byte so the buffer is changed, then sends the
  // signal; the raw wait status once the editor has ended, or nothing.
  static std::optional<int> change_then_signal(PtySession& s, int sig) {
    s.send("7a");
    EXPECT_TRUE(s.wait_for_text(kModeRow, "ZIMB *")) << report(s);
    s.signal(sig);
    return s.wait_exit();
  }

  // Waits until the editor has drawn its first screen and then stopped
  // writing, i.e. it waits for a key.
  static ::testing::AssertionResult ready(PtySession& s) {
    if (!s.started()) return ::testing::AssertionFailure() << "could not start " << ZIMB_BINARY;
    if (s.wait_for_text(kModeRow, "CURSOR=") && s.wait_quiet(150))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no mode line; " << report(s);
  }

  std::filesystem::path dir_;
  std::unique_ptr<PtySession> session_;
};

}  // namespace zimb_e2e
