// The host machine: the POSIX terminal presented as an ANSI, IBM or Wang
// console. The ANSI console passes bytes both ways (and keeps its output
// interpreted, to draw it again after a change of size); the others keep an
// emulated screen, mirror it to the terminal at each flush, and translate the
// terminal's keys into their own keyboard's bytes.
#include "platform/host_machine.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/emulated_hardware.h"
#include "platform/emulated_screen.h"
#include "platform/file_watch.h"
#include "platform/host_terminal.h"
#include "platform/key_translation.h"
#include "platform/screen_mirror.h"
#include "platform/terminal_colors.h"

extern char** environ;

namespace zimb {

namespace {
// How long the rest of an escape sequence may take to arrive after its ESC:
// longer than any terminal needs, shorter than a person typing Esc, then a key.
constexpr int ESCAPE_WAIT_MS = 40;
}  // namespace

struct HostMachine::Impl {
  explicit Impl(ConsoleKind k) : kind(k), style(key_style(k)), hardware(k) {}

  bool emulated() const { return kind != ConsoleKind::Ansi; }
  void take_input(int timeout_ms, int wake_fd = -1, short wake_events = POLLIN);
  void translate_input();
  [[noreturn]] void end_of_input();
  void follow_size();
  bool take_due_size();
  void take_back_if_continued();
  bool fixed_size() const { return kind == ConsoleKind::Wang || kind == ConsoleKind::WangPc; }
  void screen_size_for(int term_rows, int term_cols, int& rows, int& cols) const;
  bool size_differs(int term_rows, int term_cols) const;

  ConsoleKind kind;
  KeyStyle style;
  EmulatedScreen screen;
  EmulatedHardware hardware;
  ScreenMirror mirror;
  HostTerminal terminal;
  std::string output;          // waiting for the next flush
  std::string raw;             // terminal bytes not yet translated
  std::deque<uint8_t> keys;    // console bytes ready for the editor
  bool pasting = false;        // inside a bracketed paste: raw bytes are its text
  PasteCollector paste;        // the paste being read
  std::deque<Paste> pastes;    // whole pastes, one per PASTE_KEY_BYTES in keys
  bool resize_pending = false;  // the terminal changed size; not yet redrawn
  bool too_small = false;       // below 80x25: only the notice is shown
  bool size_due = false;        // the screen is to take the terminal's new size
  FileWatch watch;              // the visited files, for another program's changes
};

// The console's screen for a terminal of the given size: the terminal's
// size, at most what a PC's BIOS can address on the IBM console (the ANSI
// console's copy of the screen has its own limit); 80x25 on the Wang consoles.
void HostMachine::Impl::screen_size_for(int term_rows, int term_cols, int& rows, int& cols) const {
  rows = 25;
  cols = 80;
  if (fixed_size()) return;
  const int most = kind == ConsoleKind::Ibm ? EMU_BIOS_MAX : EMU_MAX;
  rows = std::clamp(term_rows, HostTerminal::MIN_ROWS, most);
  cols = std::clamp(term_cols, HostTerminal::MIN_COLS, most);
}

// True when a terminal of this size wants a screen of another size.
bool HostMachine::Impl::size_differs(int term_rows, int term_cols) const {
  int rows = 0, cols = 0;
  screen_size_for(term_rows, term_cols, rows, cols);
  return rows != screen.rows() || cols != screen.cols();
}

// The terminal is gone (end of input or hang-up): nothing more can be typed,
// so the program ends (status 1) once the changed buffers are saved aside.
void HostMachine::Impl::end_of_input() {
  HostTerminal::write_all(output);
  throw TerminalGone{HostTerminal::termination_signal()};
}

// A termination signal that arrived meanwhile ends the program the same way.
void HostMachine::Impl::take_input(int timeout_ms, int wake_fd, short wake_events) {
  take_back_if_continued();
  if (HostTerminal::read_input(raw, timeout_ms, wake_fd, wake_events) == HostTerminal::Read::End) end_of_input();
  if (HostTerminal::termination_signal() != 0) end_of_input();
  take_back_if_continued();
}

// After a stop the terminal is in the user's modes and shows the user's
// screen: raw mode and the editor's screen are taken back, and the screen is
// drawn again whole as after a change of size (which may have come while the
// program was stopped, unseen).
void HostMachine::Impl::take_back_if_continued() {
  if (!HostTerminal::take_continued()) return;
  terminal.take_back();
  HostTerminal::note_resize();
}

// After the terminal changed its size the whole screen is drawn again at
// once, from the screen the editor last drew (the ANSI console's output is
// interpreted onto `screen` as well, for this); when the screen is to take
// the new size, the next key wait tells the editor, which draws it anew.
// Below 80x25 one line asks for a larger terminal and nothing else is drawn
// until it is large enough; keys typed meanwhile wait. A change in the middle of an escape sequence waits for
// its end, so the redraw never splits one.
void HostMachine::Impl::follow_size() {
  resize_pending = HostTerminal::take_resize() || resize_pending;
  if (!resize_pending || !screen.ansi_idle()) return;
  resize_pending = false;
  int rows = 0, cols = 0;
  if (!HostTerminal::size(rows, cols)) return;
  output = "\x1b[0m\x1b[H\x1b[2J";  // what was waiting is in `screen` too
  mirror.invalidate();
  too_small = rows < HostTerminal::MIN_ROWS || cols < HostTerminal::MIN_COLS;
  if (too_small) {
    std::string notice = "Make the terminal at least 80x25 to go on (it has " + std::to_string(cols) + "x" +
                         std::to_string(rows) + ")";
    if (notice.size() > static_cast<size_t>(cols)) notice.resize(static_cast<size_t>(cols));
    HostTerminal::write_all(output + notice);
    output.clear();
    return;
  }
  if (size_differs(rows, cols)) size_due = true;
  output += mirror.update(screen);
  // The ANSI console's next bytes are written in the colours it last set.
  if (!emulated() && screen.ansi_attribute() != ATTR_NORMAL) output += sgr_change(ATTR_NORMAL, screen.ansi_attribute());
}

// Moves whole keys from the terminal's bytes to the console's. An escape
// sequence cut short gets a little time to complete; after that it is taken
// as it stands (a lone ESC is the Esc key). A bracketed paste becomes one
// key once its end has come, its text kept aside.
void HostMachine::Impl::translate_input() {
  while (!raw.empty()) {
    if (pasting) {
      bool done = false;
      raw.erase(0, paste.take(raw, done));
      if (!done) return;  // the rest comes with the next read
      pasting = false;
      pastes.push_back(paste.finish());
      keys.insert(keys.end(), std::begin(PASTE_KEY_BYTES), std::end(PASTE_KEY_BYTES));
      continue;
    }
    if (raw.starts_with(PASTE_START)) {
      pasting = true;
      raw.erase(0, PASTE_START.size());
      continue;
    }
    TranslatedKey key = translate_key(style, raw, false);
    if (key.used == 0) {
      size_t before = raw.size();
      take_input(ESCAPE_WAIT_MS);
      if (raw.size() != before) continue;
      key = translate_key(style, raw, true);
    }
    for (char c : key.bytes) keys.push_back(static_cast<uint8_t>(c));
    raw.erase(0, key.used);
  }
}

HostMachine::HostMachine(ConsoleKind kind) : impl_(std::make_unique<Impl>(kind)) {}

HostMachine::~HostMachine() { stop(); }

std::string HostMachine::start() {
  std::string refused = impl_->terminal.start();
  if (!refused.empty()) return refused;
  int term_rows = 0, term_cols = 0;
  if (HostTerminal::size(term_rows, term_cols)) {
    int rows = 0, cols = 0;
    impl_->screen_size_for(term_rows, term_cols, rows, cols);
    impl_->screen.resize(rows, cols);
  }
  if (impl_->emulated()) {
    impl_->output += "\x1b[2J";  // a terminal larger than a Wang screen shows nothing beside it
    impl_->mirror.invalidate();
  }
  return {};
}

void HostMachine::stop() {
  if (!impl_->terminal.active()) return;
  flush();
  impl_->terminal.stop();
}

// On the IBM console the driver writes by teletype at the BIOS cursor; the
// Wang consoles interpret ANSI sequences onto their screen.
void HostMachine::dos_direct_output(uint8_t byte) {
  if (!impl_->emulated()) {
    impl_->output.push_back(static_cast<char>(byte));
    impl_->screen.ansi_output(byte);  // kept for a redraw after a change of size
    return;
  }
  bool bell = impl_->kind == ConsoleKind::Ibm ? impl_->screen.teletype(byte) : impl_->screen.ansi_output(byte);
  if (bell) impl_->output.push_back('\a');
}

// A waiting 00h is the lead of an extended PC key: it reads as "no key" and
// stays, so the key reaches the command loop whole.
uint8_t HostMachine::dos_direct_input() {
  impl_->take_back_if_continued();
  if (HostTerminal::resize_noted()) flush();  // else the read would wait for it
  if (impl_->keys.empty()) {
    impl_->take_input(0);
    impl_->translate_input();
  }
  if (impl_->too_small || impl_->keys.empty() || impl_->keys.front() == 0) return 0;
  uint8_t byte = impl_->keys.front();
  impl_->keys.pop_front();
  return byte;
}

bool HostMachine::has_colors() {
  if (impl_->fixed_size()) return false;
  return terminal_has_colors(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("NO_COLOR"));
}

void HostMachine::screen_size(int& rows, int& cols) {
  rows = impl_->screen.rows();
  cols = impl_->screen.cols();
}

// When a new size is due, the screen takes it: true then, and the screen is
// blank until the editor draws it again.
bool HostMachine::Impl::take_due_size() {
  if (!size_due || too_small || !screen.ansi_idle()) return false;
  size_due = false;
  int term_rows = 0, term_cols = 0;
  if (!HostTerminal::size(term_rows, term_cols) || !size_differs(term_rows, term_cols)) return false;
  int rows = 0, cols = 0;
  screen_size_for(term_rows, term_cols, rows, cols);
  screen.resize(rows, cols);
  output += "\x1b[0m\x1b[H\x1b[2J";
  mirror.invalidate();
  return true;
}

// The screen takes the terminal's new size only between keys and at the
// waits that ask (take_new_size), so that nothing the editor draws meanwhile
// lands on a screen it does not know.
bool HostMachine::await_input() {
  flush();
  for (;;) {
    if (impl_->watch.gather()) return false;  // a watched file changed
    if (impl_->take_due_size()) return false;
    if (!impl_->keys.empty() && !impl_->too_small) return true;
    impl_->take_input(-1, impl_->watch.fd());
    impl_->translate_input();
    flush();  // a change of size is drawn at once
  }
}

int HostMachine::watch_file(const std::string& path) { return impl_->watch.add(path); }
void HostMachine::unwatch_file(int id) { impl_->watch.remove(id); }
std::vector<int> HostMachine::take_file_changes() { return impl_->watch.take(); }

// Output is sent before the wait; with a key ready (await_input has just
// sent it) there is nothing to wait for and nothing to send.
uint8_t HostMachine::dos_input_no_echo() {
  if (impl_->keys.empty() || impl_->too_small) flush();
  while (impl_->keys.empty() || impl_->too_small) {
    impl_->take_input(-1);
    impl_->translate_input();
    flush();  // a change of size is drawn at once
  }
  uint8_t byte = impl_->keys.front();
  impl_->keys.pop_front();
  return byte;
}

bool HostMachine::dos_input_status() {
  impl_->take_back_if_continued();
  if (HostTerminal::resize_noted()) flush();  // else the read would wait for it
  if (impl_->keys.empty()) {
    impl_->take_input(0);
    impl_->translate_input();
  }
  return !impl_->too_small && !impl_->keys.empty();
}

// A change of size noted meanwhile is drawn first (from the screen the editor
// last drew), and the screen then takes the new size.
bool HostMachine::take_new_size() {
  impl_->take_back_if_continued();
  if (HostTerminal::resize_noted()) flush();
  return impl_->take_due_size();
}

void HostMachine::await_ready(int fd, short events) {
  flush();
  if (!impl_->keys.empty() && !impl_->too_small) return;
  impl_->take_input(-1, fd, events);
  impl_->translate_input();
  flush();  // a change of size is drawn at once
}

Paste HostMachine::take_paste() {
  if (impl_->pastes.empty()) return {};
  Paste taken = std::move(impl_->pastes.front());
  impl_->pastes.pop_front();
  return taken;
}

bool HostMachine::suspend_job() {
  flush();
  const bool stopped = impl_->terminal.stop_for_shell();
  impl_->take_back_if_continued();
  flush();
  return stopped;
}

uint64_t HostMachine::clock_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// In raw mode Ctrl-C and Ctrl-Break arrive as ordinary bytes; there is no
// checking to switch.
void HostMachine::dos_set_break_check(bool) {}

bool HostMachine::dos_ioctl_receive(uint8_t& byte) { return impl_->hardware.ioctl_receive(byte); }
void HostMachine::bios_set_cursor(uint8_t row, uint8_t col) { impl_->screen.set_cursor(row, col); }

void HostMachine::bios_read_cursor(uint8_t& row, uint8_t& col) {
  row = static_cast<uint8_t>(impl_->screen.cursor_row());
  col = static_cast<uint8_t>(impl_->screen.cursor_col());
}

void HostMachine::bios_write_char_attr(uint8_t ch, uint8_t attr) { impl_->screen.write_char_attr(ch, attr); }

void HostMachine::bios_teletype(uint8_t ch) {
  if (impl_->screen.teletype(ch)) impl_->output.push_back('\a');
}

uint8_t HostMachine::peek(uint16_t segment, uint16_t offset) { return impl_->hardware.peek(segment, offset); }
FarPointer HostMachine::wang_config_block() { return impl_->hardware.config_block(); }

void HostMachine::screen_memory_write(uint16_t offset, uint16_t cell) {
  impl_->hardware.screen_memory_write(offset, cell, impl_->screen);
}

void HostMachine::port_write(uint16_t port, uint8_t value) { impl_->hardware.port_write(port, value); }

// Nothing reaches the terminal before start() succeeded, nor while it is too
// small.
void HostMachine::flush() {
  if (!impl_->terminal.active()) {
    impl_->output.clear();
    return;
  }
  impl_->follow_size();
  if (impl_->too_small) {
    impl_->output.clear();
    return;
  }
  if (impl_->emulated()) impl_->output += impl_->mirror.update(impl_->screen);
  HostTerminal::write_all(impl_->output);
  impl_->output.clear();
}

namespace {

// The name part of a "NAME=value" entry, '=' included.
std::string_view entry_name(std::string_view entry) {
  const size_t eq = entry.find('=');
  return eq == std::string_view::npos ? entry : entry.substr(0, eq + 1);
}

// The child's environment: the editor's own entries, except those that
// child_env replaces, then child_env. The strings stay owned by the caller.
std::vector<char*> child_environment(const std::vector<std::string>& child_env) {
  std::vector<char*> envp;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string_view name = entry_name(*e);
    bool replaced = false;
    for (const std::string& entry : child_env) replaced = replaced || entry_name(entry) == name;
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& entry : child_env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  return envp;
}

}  // namespace

// The child starts with the default actions for the interrupts the editor
// ignores meanwhile and with no signal blocked; the path is run as given.
int HostMachine::run_program(const char* path, const std::vector<std::string>& child_env) {
  flush();
  impl_->terminal.suspend();
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {const_cast<char*>(path), nullptr};
  std::vector<char*> envp = child_environment(child_env);
  pid_t child = 0;
  int status = -1;
  if (posix_spawn(&child, path, nullptr, &attributes, argv, envp.data()) == 0) {
    status = 0;  // started: -1 is kept for a program that could not be
    int wait_status = 0;
    pid_t ended = 0;
    do {
      ended = waitpid(child, &wait_status, 0);
    } while (ended < 0 && errno == EINTR);
    if (ended == child && WIFEXITED(wait_status)) status = WEXITSTATUS(wait_status);
    if (ended == child && WIFSIGNALED(wait_status)) status = 128 + WTERMSIG(wait_status);
  }
  posix_spawnattr_destroy(&attributes);
  impl_->terminal.resume();
  impl_->mirror.invalidate();
  if (impl_->emulated()) impl_->output += "\x1b[2J";
  return status;
}

}  // namespace zimb
