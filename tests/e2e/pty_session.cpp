// The pseudo-terminal harness: openpty, fork and exec with the slave as the
// controlling terminal, output fed to libvterm, standard error through a pipe
// of its own so that messages do not mix with the screen.
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

// The constructor sets up the emulator and the terminal pair and forks the child; after that,
// output moves only while a wait runs. The waits call pump, which polls the master and the error
// pipe, passes terminal bytes to feed for the raw log and the emulator, and appends error bytes to
// a log of their own. Screen queries read the emulator's state, so they show nothing newer than
// the last wait. reap stores the exit status once, and the waits, signal and the destructor go by
// it.
extern char** environ;

namespace zimb_e2e {
namespace {

using Clock = std::chrono::steady_clock;

int elapsed_ms(Clock::time_point since) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// user is the address of bells_, given when the callbacks are registered; returning 1 tells
// libvterm the event was handled.
int on_bell(void* user) {
  ++*static_cast<int*>(user);
  return 1;
}

// The child's environment: the test's own, less what the options set, plus the
// defaults that make a run independent of the developer's settings.
std::vector<std::string> child_environment(const PtyOptions& options, const std::string& home) {
  // Defaults go in ahead of the options so that the loop at the end lets a test beat them: given
  // TERM=vt100, the child gets that and no TERM=xterm.
  std::vector<std::pair<std::string, std::string>> set = {{"TERM", "xterm"}, {"HOME", home}};
  for (const auto& kv : options.env) set.push_back(kv);
  auto is_replaced = [&](std::string_view name) {
    // These are dropped even when no option sets them. An inherited LINES or COLUMNS could
    // overrule the size of the pseudo-terminal in a program that reads them.
    if (name == "ZIMB_MACHINE" || name == "LINES" || name == "COLUMNS" || name == "NO_COLOR" || name == "COLORTERM")
      return true;
    for (const auto& kv : set)
      if (kv.first == name) return true;
    return false;
  };
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    if (!is_replaced(entry.substr(0, entry.find('=')))) out.emplace_back(entry);
  }
  // A later setting of the same name wins.
  for (size_t i = 0; i < set.size(); ++i) {
    bool overridden = false;
    for (size_t j = i + 1; j < set.size(); ++j) overridden |= set[j].first == set[i].first;
    if (!overridden) out.push_back(set[i].first + "=" + set[i].second);
  }
  return out;
}

}  // namespace

PtySession::PtySession(const std::string& program, const PtyOptions& options)
    : rows_(options.rows), cols_(options.cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 0);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table must outlive every session, hence static.
  // The bell counter's address is kept too, which ties the emulator to this object's place in
  // memory.
  static const VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.bell = on_bell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, &bells_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  // Returning early leaves pid_ at -1, which is how started() reports the failure; the destructor
  // closes whatever was opened.
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so the child cannot have changed the modes yet.
  tcgetattr(slave_, &before_);
  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) return;
  err_fd_ = err_pipe[0];

  std::string dir = options.cwd;
  if (dir.empty()) {
    char buf[4096];
    dir = getcwd(buf, sizeof buf) ? buf : "/";
  }
  std::vector<std::string> env = child_environment(options, dir);
  // envp and argv point into the strings of env and args, so neither vector may change once the
  // pointers are taken. Both are built before the fork, which leaves the child little more than
  // system calls.
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = {program};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    // login_tty makes the slave the controlling terminal and fds 0 to 2.
    int slave = dup(slave_);
    if (slave < 0 || login_tty(slave) != 0) _exit(126);
    // Must follow login_tty, which points descriptor 2 at the terminal; in the other order the
    // messages would land on the screen.
    dup2(err_pipe[1], 2);
    if (chdir(dir.c_str()) != 0) _exit(126);
    // A program ended by a fatal signal leaves no core file behind.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    const std::string& first = options.printed_first;
    if (!first.empty() && write(1, first.data(), first.size()) != static_cast<ssize_t>(first.size())) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    // Failures in the child reach the test as exit statuses, 126 for the setup and 127 for the
    // exec, while started() is still true. _exit keeps the child from flushing stdio buffers
    // copied from the test.
    _exit(127);
  }
  // With the parent's write end open, the error pipe would never report its end.
  close(err_pipe[1]);
  pid_ = pid;
}

PtySession::~PtySession() {
  // A child already reaped is left alone, since its process number may belong to another process
  // by now.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  for (int fd : {master_, slave_, err_fd_})
    if (fd >= 0) close(fd);
  if (vt_ != nullptr) vterm_free(vt_);
}

void PtySession::resize(int rows, int cols) {
  // row_text and the padding in wait_for_row go by these two, so they must change together with
  // the emulator's size.
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows_, cols_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::feed(const char* bytes, size_t n) {
  raw_.append(bytes, n);
  vterm_input_write(vt_, bytes, n);
  // Answers to the program's queries go back as a terminal's would.
  char answer[256];
  while (size_t len = vterm_output_read(vt_, answer, sizeof answer))
    if (write(master_, answer, len) < 0) break;
}

bool PtySession::pump(int timeout_ms) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  // False means that no bytes came, whether the time ran out or the error pipe just ended.
  int nfds = err_fd_ >= 0 ? 2 : 1;
  if (poll(fds, static_cast<nfds_t>(nfds), timeout_ms) <= 0) return false;
  bool got = false;
  char buf[4096];
  if (fds[0].revents & (POLLIN | POLLHUP)) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      feed(buf, static_cast<size_t>(n));
      got = true;
    }
  }
  if (nfds == 2 && (fds[1].revents & (POLLIN | POLLHUP))) {
    ssize_t n = read(err_fd_, buf, sizeof buf);
    if (n > 0) {
      err_.append(buf, static_cast<size_t>(n));
      got = true;
    } else if (n == 0 || errno != EINTR) {
      // A pipe at its end stays ready for ever, so polling it further would make each poll return
      // at once and turn the waits into busy loops.
      close(err_fd_);
      err_fd_ = -1;
    }
  }
  return got;
}

void PtySession::reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int status = 0;
  pid_t r;
  do r = waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  // With WNOHANG a child still running gives 0, and status_ stays empty.
  if (r == pid_) status_ = status;
}

void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    // The terminal may take only part of the bytes, so the rest is offered again; an error other
    // than an interruption drops it.
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

bool PtySession::wait_until(const std::function<bool()>& done, int timeout_ms) {
  auto start = Clock::now();
  // The condition is tested before the clock, so one that already holds succeeds without any
  // reading.
  while (!done()) {
    if (elapsed_ms(start) >= timeout_ms) return false;
    if (!pump(20)) {
      reap(false);
      // Once the child has ended and its output is read, nothing can change.
      if (status_ && !pump(0)) return done();
    }
  }
  return true;
}

bool PtySession::wait_for_text(int row, std::string_view text, int timeout_ms) {
  return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout_ms);
}

bool PtySession::wait_for_row(int row, std::string_view exact, int timeout_ms) {
  std::string want(exact);
  // The whole row must match: "ERROR: No file name" is 19 characters, so on 80 columns the other
  // 61 must be blank. Text longer than the row is cut to its width.
  want.resize(static_cast<size_t>(cols_), ' ');
  return wait_until([&] { return row_text(row) == want; }, timeout_ms);
}

bool PtySession::wait_for_cursor(int row, int col, int timeout_ms) {
  return wait_until([&] { return cursor() == std::make_pair(row, col); }, timeout_ms);
}

bool PtySession::wait_quiet(int quiet_ms, int timeout_ms) {
  auto start = Clock::now();
  while (elapsed_ms(start) < timeout_ms)
    if (!pump(quiet_ms)) return true;
  return false;
}

std::optional<int> PtySession::wait_exit(int timeout_ms) {
  auto start = Clock::now();
  reap(false);
  // Output is read while waiting because a child that fills the terminal's buffer would block in
  // its write and never exit.
  while (!status_ && elapsed_ms(start) < timeout_ms) {
    pump(20);
    reap(false);
  }
  // The slave stays open here, so whatever was written is still readable.
  while (pump(0)) {
  }
  return status_;
}

termios PtySession::modes() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

void PtySession::signal(int sig) {
  if (pid_ > 0 && !status_) kill(pid_, sig);
}

std::string PtySession::row_text(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
    uint32_t c = cell.chars[0];
    // One character per cell keeps string index and column equal: an empty cell gives a blank, and
    // a line-drawing character such as U+2500 gives '?'.
    text += c == 0 ? ' ' : c < 0x100 ? static_cast<char>(c) : '?';
  }
  return text;
}

bool PtySession::is_reverse(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return cell.attrs.reverse != 0;
}

namespace {

// A direct RGB colour gives -1 as well, just like the default; after SGR 31 the result is 1.
int palette_index(const VTermColor& c, bool default_color) {
  if (default_color || !VTERM_COLOR_IS_INDEXED(&c)) return -1;
  return c.indexed.idx;
}

}  // namespace

int PtySession::fg(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return palette_index(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
}

int PtySession::bg(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return palette_index(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

bool PtySession::is_bold(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
  return cell.attrs.bold != 0;
}

bool PtySession::row_all_reverse(int row) const {
  for (int col = 0; col < cols_; ++col)
    if (!is_reverse(row, col)) return false;
  return true;
}

std::pair<int, int> PtySession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return {pos.row, pos.col};
}

bool PtySession::pen_reverse() const {
  VTermValue value{};
  vterm_state_get_penattr(vterm_obtain_state(vt_), VTERM_ATTR_REVERSE, &value);
  return value.boolean != 0;
}

std::string PtySession::screen_dump() const {
  std::string dump;
  for (int row = 0; row < rows_; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "%2d|", row);
    dump += label;
    dump += row_text(row);
    dump += "|\n";
  }
  return dump;
}

bool same_line_discipline(const termios& a, const termios& b) {
  // Line speeds are left out. c_cc counts because raw mode also sets VMIN and VTIME there.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace zimb_e2e
