// A machine for tests: keys come from a queue, output is captured, and the
// screen the console would show can be read back, for all four console kinds.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console_kind.h"
#include "platform/machine.h"

namespace zimb {

// Thrown when the editor waits for a key and the script has none left: the
// test fails instead of blocking.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the script ran out of keys") {}
};

class ScriptedMachine : public Machine {
 public:
  explicit ScriptedMachine(ConsoleKind kind = ConsoleKind::Ansi);
  ~ScriptedMachine() override;

  // Raw key bytes, as the console would deliver them (an IBM F1 is "\0\x3b").
  void push_bytes(std::string_view bytes);
  // Keys as a terminal sends them ("\x1b[A", "\x7f"), translated into this
  // console's bytes the way the host machine translates them.
  void push_terminal_bytes(std::string_view bytes);
  // A bracketed paste of text, as the terminal sends it (PASTE_START, the
  // text, PASTE_END) through push_terminal_bytes.
  void push_paste(std::string_view text);
  size_t keys_left() const;
  // The screen's size before the editor starts (80x25 by default). The Wang
  // consoles keep 80x25 whatever is asked.
  void set_screen_size(int rows, int cols);
  // A change of the screen's size that the editor meets after the keys
  // pushed so far, as a terminal's resize would come between keys.
  void push_resize(int rows, int cols);
  size_t resizes_left() const;
  // The screen as it stood when the editor next waited for a key after each
  // change of size: its rows, and the cursor as "row,col" last.
  const std::vector<std::vector<std::string>>& screens_after_resize() const;

  // A notice that the file at path changed, which the editor meets after
  // the keys pushed so far, as the host's watch reports another program's
  // change between keys. It reaches the watches on that path then.
  void push_file_change(const std::string& path);
  size_t file_changes_left() const;
  // The paths watched now.
  std::vector<std::string> watched_paths() const;

  // Every byte written through DOS function 06h since the last clear.
  const std::string& output() const;
  void clear_output();
  // The characters of a screen row as the console shows it now (the ANSI
  // output interpreted for the ANSI kind; the emulated screen otherwise).
  std::string screen_row(int row) const;
  // 1 normal, 2 inverse, for the cell at (row, col).
  int screen_color(int row, int col) const;
  // The PC attribute byte of the cell at (row, col): the ANSI console's
  // colours are read back into the attribute that shows the same.
  uint8_t screen_attr(int row, int col) const;
  // Whether the console says it shows colours (it does not by default).
  void set_colors(bool on);
  int screen_cursor_row() const;
  int screen_cursor_col() const;
  bool break_check_on() const;

  // What the BIOS and Wang services were asked to do, in order.
  struct BiosCall {
    char service;     // 'S' set cursor, 'R' read cursor, 'W' write char+attr, 'T' teletype
    uint8_t a = 0;    // row, or the character
    uint8_t b = 0;    // column, or the attribute
  };
  const std::vector<BiosCall>& bios_calls() const;
  struct PortWrite {
    uint16_t port;
    uint8_t value;
  };
  const std::vector<PortWrite>& port_writes() const;
  // Screen-memory cells written while the screen memory was enabled.
  uint16_t screen_cell(int row, int col) const;
  void clear_logs();
  // Times the console rang its bell (BEL in console output).
  int bell_count() const;
  // Replaces the device entries of the Wang configuration block (by default a
  // disk controller, the video board in slot 3 and a communications board).
  void set_config_entries(std::vector<uint8_t> entries);
  // The clock advances by this many milliseconds at every reading (1000 by
  // default, so every throttled progress message is sent).
  void set_clock_step(uint64_t ms);
  // Programs run through run_program, in order (none is really started),
  // and the child_env each was given, in the same order.
  const std::vector<std::string>& programs_run() const;
  const std::vector<std::vector<std::string>>& program_environments() const;
  // Times the editor stopped for its shell, and what suspend_job answers
  // (true by default: a shell continued it).
  int suspends() const;
  void set_suspend_result(bool stopped);
  // What run_program answers from now on (0 by default; -1: could not start).
  void set_program_result(int result);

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
  bool has_colors() override;
  bool await_input() override;
  int watch_file(const std::string& path) override;
  void unwatch_file(int id) override;
  std::vector<int> take_file_changes() override;
  bool take_new_size() override;
  bool suspend_job() override;
  Paste take_paste() override;
  int run_program(const char* path, const std::vector<std::string>& child_env = {}) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zimb
