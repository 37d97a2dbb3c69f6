// Raw mode, the alternate screen, signals and byte I/O on the real terminal.
// The signal handlers restore the saved terminal modes and the normal screen
// and pass the signal on to the action that was there before, or stop for the
// shell, or only note the signal; they use only async-signal-safe calls.
#include "platform/host_terminal.h"

#include "platform/alternate_screen.h"
#include "platform/bracketed_paste.h"
#include "platform/file_mapping.h"
#include "platform/sent_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace zimb {

namespace {

// A signal handler cannot reach any object, so what it needs lives here: the
// modes it restores and the actions that were installed before ours, written
// only while no handler of ours is installed and read only by the handlers.
struct termios saved_modes;
volatile sig_atomic_t saved_modes_valid = 0;

constexpr int HANDLED_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char RESET_COLOUR[] = "\x1b[0m";
// Set while the editor's screen is the alternate one, so that whatever ends
// the editor shows the user's own screen again, and only then. Bracketed
// paste is on exactly while it is: a shell, or the shell the editor was
// started from, never sees pastes wrapped for the editor.
volatile sig_atomic_t alternate_screen_shown = 0;
struct sigaction previous_actions[NSIG];

// The handlers that only note a signal also write a byte to this pipe, so
// that the key wait, which watches its other end, wakes for it even when the
// signal lands between the wait's look at the flags and its poll: the wait
// then sleeps until something happens, with no timer.
volatile sig_atomic_t wake_write_fd = -1;
int wake_read_fd = -1;

void wake_key_wait() {
  const int fd = wake_write_fd;
  if (fd < 0) return;
  const int saved_errno = errno;
  const char byte = 0;
  ssize_t ignored = write(fd, &byte, 1);  // a full pipe already wakes the wait
  (void)ignored;
  errno = saved_errno;
}

bool open_wake_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  wake_read_fd = ends[0];
  wake_write_fd = ends[1];
  return true;
}

void close_wake_pipe() {
  const int write_end = wake_write_fd;
  wake_write_fd = -1;
  if (write_end >= 0) close(write_end);
  if (wake_read_fd >= 0) close(wake_read_fd);
  wake_read_fd = -1;
}

void drain_wake_pipe() {
  char bytes[64];
  while (read(wake_read_fd, bytes, sizeof bytes) > 0) {
  }
}

bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

// A hang-up or a termination request is only noted: the key wait sees it and
// ends the program after the changed buffers are saved aside. An interrupt or
// a quit signal (in raw mode the terminal's characters are keys, so it was
// sent) ends it the same way, never with the edits lost.
volatile sig_atomic_t termination = 0;
bool is_termination(int sig) { return sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT; }

// Set when the program goes on after a stop (SIGCONT, or a SIGTSTP that
// found no shell to stop for): the key wait takes raw mode and the editor's
// screen back and draws it all again. `continue_seen` tells a stop that
// happened from one that did not.
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t continue_seen = 0;
// Set while a program run from the editor has the terminal: a stop leaves
// the terminal to it.
volatile sig_atomic_t terminal_lent = 0;
struct sigaction previous_stop_action;
struct sigaction previous_continue_action;

// A change of the terminal's size is noted the same way; the redraw happens
// where the program waits for keys or sends its output.
volatile sig_atomic_t resized = 0;
extern "C" void note_resize(int) {
  resized = 1;
  wake_key_wait();
}
struct sigaction previous_resize_action;

// The user's modes and screen again, from a signal handler: only
// async-signal-safe calls.
void restore_from_handler() {
  if (!saved_modes_valid) return;
  int saved_errno = errno;
  ssize_t ignored = write(STDOUT_FILENO, RESET_COLOUR, sizeof RESET_COLOUR - 1);
  if (alternate_screen_shown) {
    ignored = write(STDOUT_FILENO, DISABLE_BRACKETED_PASTE, sizeof DISABLE_BRACKETED_PASTE - 1);
    ignored = write(STDOUT_FILENO, LEAVE_ALTERNATE_SCREEN, sizeof LEAVE_ALTERNATE_SCREEN - 1);
  }
  alternate_screen_shown = 0;
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  errno = saved_errno;
}

extern "C" void note_continue(int) {
  continued = 1;
  continue_seen = 1;
  wake_key_wait();
}

extern "C" void stop_and_give_back(int);

struct sigaction stopping_action() {
  struct sigaction action {};
  action.sa_handler = stop_and_give_back;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return action;
}

// A stop (Ctl-Z typed to a shell's job, kill -TSTP, the suspend command)
// gives the terminal back first, then stops by the default action of
// SIGTSTP. Running again, the handler is put back and the key wait told.
extern "C" void stop_and_give_back(int) {
  const int saved_errno = errno;
  if (!terminal_lent) restore_from_handler();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);  // stopped here until continued; dropped when no shell waits for it
  const struct sigaction again = stopping_action();
  sigaction(SIGTSTP, &again, nullptr);
  continued = 1;
  errno = saved_errno;
  wake_key_wait();
}

extern "C" void restore_and_reraise(int sig, siginfo_t* info, void*) {
  // A fault on a page of a mapped file that another program cut short is
  // answered with zeros; the editor goes on and says so.
  if (sig == SIGBUS && !signal_was_sent(info) && file_mapping_repair_fault(info->si_addr)) return;
  if (is_termination(sig)) {
    termination = sig;
    wake_key_wait();
    return;
  }
  restore_from_handler();
  // Hand the signal to whatever handled it before us (the default action, or a
  // checker's crash report). A real fault is not raised again: returning
  // re-runs the faulting instruction, so the earlier handler sees the real
  // fault. A sent one is, or the program would go on in cooked mode.
  sigaction(sig, &previous_actions[sig], nullptr);
  if (!is_fault(sig) || signal_was_sent(info)) raise(sig);
}

struct sigaction restoring_action() {
  struct sigaction action {};
  action.sa_sigaction = restore_and_reraise;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER | SA_SIGINFO;
  return action;
}

void install_handlers() {
  const struct sigaction action = restoring_action();
  for (int sig : HANDLED_SIGNALS) sigaction(sig, &action, &previous_actions[sig]);
  struct sigaction resize {};
  resize.sa_handler = note_resize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;  // a write goes on; the key wait wakes by the pipe
  sigaction(SIGWINCH, &resize, &previous_resize_action);
  // Started with stops ignored (no job control for it), the editor keeps them so.
  const struct sigaction stop = stopping_action();
  sigaction(SIGTSTP, &stop, &previous_stop_action);
  if (previous_stop_action.sa_handler == SIG_IGN && !(previous_stop_action.sa_flags & SA_SIGINFO))
    sigaction(SIGTSTP, &previous_stop_action, nullptr);
  struct sigaction resume {};
  resume.sa_handler = note_continue;
  sigemptyset(&resume.sa_mask);
  resume.sa_flags = SA_RESTART;
  sigaction(SIGCONT, &resume, &previous_continue_action);
}

void remove_handlers() {
  for (int sig : HANDLED_SIGNALS) sigaction(sig, &previous_actions[sig], nullptr);
  sigaction(SIGWINCH, &previous_resize_action, nullptr);
  sigaction(SIGTSTP, &previous_stop_action, nullptr);
  sigaction(SIGCONT, &previous_continue_action, nullptr);
}

// The flag is set before the sequence goes out: a signal between the two
// sends a leave without an enter, which at worst moves the cursor, rather
// than leave the editor's screen up.
void enter_alternate_screen() {
  alternate_screen_shown = 1;
  HostTerminal::write_all(std::string(ENTER_ALTERNATE_SCREEN) + ENABLE_BRACKETED_PASTE);
}

// Normal video, and the user's screen as it was before the editor drew.
void give_back_screen() {
  std::string bytes = RESET_COLOUR;
  if (alternate_screen_shown) bytes = bytes + DISABLE_BRACKETED_PASTE + LEAVE_ALTERNATE_SCREEN;
  alternate_screen_shown = 0;
  HostTerminal::write_all(bytes);
}

}  // namespace

int HostTerminal::termination_signal() { return termination; }

bool HostTerminal::take_resize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

bool HostTerminal::resize_noted() { return resized != 0; }

bool HostTerminal::take_continued() {
  if (continued == 0) return false;
  continued = 0;
  return true;
}

void HostTerminal::note_resize() { resized = 1; }

bool HostTerminal::stop_for_shell() {
  if (!active_ || suspended_) return false;
  continue_seen = 0;
  raise(SIGTSTP);  // the handler gives the terminal back and stops
  return continue_seen != 0;
}

// Raw mode first: in the background that stops the program (SIGTTOU) until
// the shell brings it to the foreground, before anything is drawn.
void HostTerminal::take_back() {
  if (!active_ || suspended_) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes_);
  if (use_alternate_screen_) enter_alternate_screen();
}

bool HostTerminal::size(int& rows, int& cols) {
  struct winsize now {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) != 0) return false;
  rows = now.ws_row;
  cols = now.ws_col;
  return true;
}

std::string HostTerminal::start() {
  if (active_) return {};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return "standard input and output must be a terminal";
  int rows = 0, cols = 0;
  if (!size(rows, cols)) return "cannot read the size of the terminal";
  if (rows < MIN_ROWS || cols < MIN_COLS)
    return "the terminal has " + std::to_string(cols) + "x" + std::to_string(rows) +
           " characters; at least 80x25 are needed";
  if (saved_modes_valid) return "the terminal is already in use";
  struct termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return "cannot read the terminal's modes";
  saved_modes = modes;
  raw_modes_ = modes;
  raw_modes_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw_modes_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_modes_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw_modes_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_modes_.c_cflag |= CS8;
  raw_modes_.c_cc[VMIN] = 1;
  raw_modes_.c_cc[VTIME] = 0;
  if (!open_wake_pipe()) return "cannot make a pipe for the signals";
  saved_modes_valid = 1;
  resized = 0;
  continued = 0;
  install_handlers();
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes_) != 0) {
    remove_handlers();
    close_wake_pipe();
    saved_modes_valid = 0;
    return "cannot put the terminal into raw mode";
  }
  active_ = true;
  suspended_ = false;
  // Standard output is a terminal here; only TERM can say it has no
  // alternate screen.
  use_alternate_screen_ = terminal_has_alternate_screen(std::getenv("TERM"));
  if (use_alternate_screen_) enter_alternate_screen();
  return {};
}

void HostTerminal::stop() {
  if (!active_) return;
  give_back_screen();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  remove_handlers();
  close_wake_pipe();
  saved_modes_valid = 0;
  active_ = false;
}

// While another program has the terminal, an interrupt typed there is its
// business: the editor ignores SIGINT and SIGQUIT meanwhile. That program
// runs on the user's own screen.
void HostTerminal::suspend() {
  if (!active_ || suspended_) return;
  give_back_screen();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, nullptr);
  sigaction(SIGQUIT, &ignore, nullptr);
  terminal_lent = 1;
  suspended_ = true;
}

void HostTerminal::resume() {
  if (!active_ || !suspended_) return;
  // Only the interrupts were set aside; the actions saved at start stay the
  // ones that stop() puts back.
  const struct sigaction action = restoring_action();
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGQUIT, &action, nullptr);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes_);
  if (use_alternate_screen_) enter_alternate_screen();
  terminal_lent = 0;
  suspended_ = false;
}

void HostTerminal::write_all(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd out {STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, 100);
    } else {
      return;
    }
  }
}

HostTerminal::Read HostTerminal::read_input(std::string& into, int timeout_ms, int wake_fd, short wake_events) {
  struct pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {wake_read_fd, POLLIN, 0}, {wake_fd, wake_events, 0}};
  const struct pollfd& in = fds[0];
  const struct pollfd& signalled = fds[1];
  // One poll, as long as the caller asks: a signal that lands before poll is
  // entered has left a byte in the wake pipe, so poll returns at once for it.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (int left = timeout_ms;;) {
    if (termination != 0 || resized != 0 || continued != 0) return Read::Nothing;
    const int ready = poll(fds, wake_fd >= 0 ? 3 : 2, left);
    if (ready < 0) return errno == EINTR ? Read::Nothing : Read::End;
    if (ready == 0) return Read::Nothing;
    if (in.revents != 0) break;
    if (signalled.revents == 0) return Read::Nothing;  // woken by wake_fd
    // A byte for a flag that was taken before is only drained; the flags say
    // whether there is something new.
    drain_wake_pipe();
    if (timeout_ms >= 0) {
      const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      left = rest > 0 ? static_cast<int>(rest) : 0;
    }
  }
  if (!(in.revents & POLLIN)) return Read::End;  // hung up or closed, nothing left to read
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
    return Read::Data;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return Read::Nothing;
  return Read::End;
}

}  // namespace zimb
