// The POSIX terminal under the host machine: raw mode and the alternate
// screen, and their restoration (also on fatal and terminating signals),
// writing whole buffers, reading what the keyboard sent with poll(2), and
// noticing a change of size.
#pragma once
#include <poll.h>
#include <termios.h>

#include <string>

namespace zimb {

class HostTerminal {
 public:
  HostTerminal() = default;
  HostTerminal(const HostTerminal&) = delete;
  HostTerminal& operator=(const HostTerminal&) = delete;
  ~HostTerminal() { stop(); }

  // Empty on success, else why the terminal cannot be used.
  std::string start();
  // Back to the saved modes and the normal screen, handlers removed
  // (idempotent).
  void stop();
  bool active() const { return active_; }

  // Leaves raw mode and the alternate screen for a while (a program run from
  // the editor) and comes back.
  void suspend();
  void resume();

  // SIGTERM, SIGHUP, SIGINT or SIGQUIT once one has arrived (0 before): the
  // handler only notes it, so that the program can save its work before it
  // ends by the signal.
  static int termination_signal();

  // Stops the program for the shell that started it (SIGTSTP: the handler
  // gives the terminal back, then stops), as a SIGTSTP from outside does.
  // True when it was stopped and continued; false when no shell waits for a
  // stop (the signal was dropped). Either way take_continued says so after.
  bool stop_for_shell();
  // True once after the program went on after a stop (or a SIGCONT without
  // one): the terminal is to be taken back and everything drawn again.
  static bool take_continued();
  // Raw mode and the editor's screen again after a stop.
  void take_back();
  // Asks for the redraw a change of size makes (take_resize true once).
  static void note_resize();

  // True once after the terminal changed its size (SIGWINCH), so that the
  // caller redraws; the handler only notes it.
  static bool take_resize();
  // Whether such a change waits to be taken; a read of the keyboard returns
  // at once while one does.
  static bool resize_noted();
  // The terminal's size now; false when it cannot be read.
  static bool size(int& rows, int& cols);
  static constexpr int MIN_ROWS = 25;
  static constexpr int MIN_COLS = 80;

  // Writes every byte, over short writes and interrupted calls. A terminal
  // that no longer takes output (hung up) drops the rest.
  static void write_all(const std::string& bytes);

  enum class Read { Data, Nothing, End };
  // Appends what the terminal sent to `into`, waiting up to timeout_ms
  // (-1: until something comes). End: end of input or the terminal hung up.
  // Nothing, at once, when wake_fd (unless -1) is ready for wake_events.
  static Read read_input(std::string& into, int timeout_ms, int wake_fd = -1, short wake_events = POLLIN);

 private:
  bool active_ = false;
  bool suspended_ = false;  // lent to a program run from the editor
  bool use_alternate_screen_ = false;  // the terminal has one (TERM)
  struct termios raw_modes_ {};
};

}  // namespace zimb
