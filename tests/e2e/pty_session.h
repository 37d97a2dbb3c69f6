// A program run on a pseudo-terminal and read through a terminal emulator:
// the test sends key bytes, waits for text to appear, and reads the screen the
// user would see (row text, inverse video, cursor), the exit status, what the
// program wrote to standard error, and the terminal modes it left behind.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace zimb_e2e {

struct PtyOptions {
  std::vector<std::string> args;  // after the program name
  // Added to (or replacing in) the test's environment. TERM defaults to xterm,
  // HOME to the working directory, and ZIMB_MACHINE, NO_COLOR and COLORTERM
  // are removed unless given.
  std::vector<std::pair<std::string, std::string>> env;
  std::string cwd;  // empty: the test's own directory
  // Written to the terminal just before the program starts, as the output of
  // earlier commands would be ("\n" reaches the screen as a new line).
  std::string printed_first;
  int rows = 25;
  int cols = 80;
};

class PtySession {
 public:
  // Starts `program` (an absolute path). Check started() before use.
  PtySession(const std::string& program, const PtyOptions& options);
  ~PtySession();  // kills the child if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The screen as the emulator shows it.
  // Every column; empty cells as blanks. The emulator takes bytes as 8-bit
  // characters (no UTF-8), so 80h to 9Fh act as C1 controls, as on a real
  // 8-bit terminal.
  std::string row_text(int row) const;
  bool is_reverse(int row, int col) const;
  // A cell's colours as the SGR sequences set them: the palette index (0 to
  // 7 for 30-37 and 40-47), -1 for the terminal's own colour; and bold.
  int fg(int row, int col) const;
  int bg(int row, int col) const;
  bool is_bold(int row, int col) const;
  bool row_all_reverse(int row) const;
  std::pair<int, int> cursor() const;  // (row, col)
  bool pen_reverse() const;            // attribute the next text would get
  int bell_count() const { return bells_; }
  std::string screen_dump() const;  // all rows, numbered, for failure output

  // Everything the program wrote to the terminal and to standard error.
  const std::string& raw_output() const { return raw_; }
  const std::string& stderr_text() const { return err_; }

  void send(std::string_view bytes);

  // Each wait reads output until its condition holds or the timeout passes,
  // and says whether the condition held.
  bool wait_until(const std::function<bool()>& done, int timeout_ms = 4000);
  bool wait_for_text(int row, std::string_view text, int timeout_ms = 4000);
  bool wait_for_row(int row, std::string_view exact, int timeout_ms = 4000);
  bool wait_for_cursor(int row, int col, int timeout_ms = 4000);
  bool wait_quiet(int quiet_ms = 300, int timeout_ms = 4000);
  // The raw wait status once the child has ended, or nothing on timeout.
  std::optional<int> wait_exit(int timeout_ms = 4000);

  // Modes of the terminal as the program sees it (read through a slave
  // descriptor the harness keeps open, so a close cannot reset them).
  termios modes() const;
  const termios& modes_before() const { return before_; }

  void signal(int sig);
  // Changes the size of the pseudo-terminal (the program gets SIGWINCH) and
  // of the emulator's screen, as a window manager would.
  void resize(int rows, int cols);

 private:
  bool pump(int timeout_ms);  // one poll and read; true when bytes arrived
  void feed(const char* bytes, size_t n);
  void reap(bool block);

  pid_t pid_ = -1;
  int master_ = -1;
  int slave_ = -1;
  int err_fd_ = -1;
  std::optional<int> status_;
  termios before_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_, cols_;
  int bells_ = 0;
  std::string raw_, err_;
};

// True when the modes that raw mode changes are as they were before.
bool same_line_discipline(const termios& a, const termios& b);

}  // namespace zimb_e2e
