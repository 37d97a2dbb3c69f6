// The POSIX terminal presented as one of the four consoles. The ANSI console
// passes bytes through; the IBM and Wang consoles emulate their 80x25 screen
// and mirror it to the terminal, and translate the terminal's keys.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/console_kind.h"
#include "platform/machine.h"

namespace zimb {

// Thrown from a key wait when the terminal hung up, its input ended, or a
// SIGTERM or SIGHUP arrived (signal 0 for the end of input): the program
// saves the changed buffers aside and ends by the signal (or with status 1).
struct TerminalGone {
  int signal = 0;
};

class HostMachine : public Machine {
 public:
  explicit HostMachine(ConsoleKind kind);
  ~HostMachine() override;  // restores the terminal

  // Raw mode and signal handlers. Empty on success, else why the editor cannot
  // run here (not a terminal, smaller than 80x25); nothing is drawn then.
  std::string start();
  // Restores the terminal's modes (idempotent).
  void stop();

  void dos_direct_output(uint8_t byte) override;
  uint8_t dos_direct_input() override;
  uint8_t dos_input_no_echo() override;
  bool dos_input_status() override;
  void dos_set_break_check(bool on) override;
  bool dos_ioctl_receive(uint8_t& byte) override;
  void bios_set_cursor(uint8_t row, uint8_t col) override;
  void bios_read_cursor(uint8_t& row, uint8_t& col) override;
  void bios_write_char_attr(uint8_t ch, uint8_t attr) override;
  void bios_teletype(uint8_t ch) override;
  uint8_t peek(uint16_t segment, uint16_t offset) override;
  FarPointer wang_config_block() override;
  void screen_memory_write(uint16_t offset, uint16_t cell) override;
  void port_write(uint16_t port, uint8_t value) override;
  void flush() override;
  uint64_t clock_ms() override;
  void screen_size(int& rows, int& cols) override;
  // Colours on the ANSI and IBM consoles when the terminal has them (see
  // terminal_has_colors); the Wang consoles' screen memory has none.
  bool has_colors() override;
  bool await_input() override;
  int watch_file(const std::string& path) override;
  void unwatch_file(int id) override;
  std::vector<int> take_file_changes() override;
  bool take_new_size() override;
  void await_ready(int fd, short events) override;
  bool suspend_job() override;
  Paste take_paste() override;
  int run_program(const char* path, const std::vector<std::string>& child_env = {}) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimb
