// The test machine: a queue of key bytes, captured console output, and the
// emulated screen, ROM and screen memory of the chosen console kind, with a
// log of every BIOS call and port write.
#include "platform/scripted_machine.h"

#include <utility>

#include "platform/emulated_hardware.h"
#include "platform/emulated_screen.h"
#include "platform/key_translation.h"

namespace zimb {

struct ScriptedMachine::Impl {
  explicit Impl(ConsoleKind k) : kind(k), hardware(k) {}

  ConsoleKind kind;
  EmulatedScreen screen;
  EmulatedHardware hardware;
  std::deque<uint8_t> keys;
  std::deque<Paste> pastes;     // one per PASTE_KEY_BYTES in keys
  uint64_t keys_pushed = 0;     // key bytes pushed so far
  uint64_t keys_taken = 0;      // and taken by the editor
  struct Resize {
    uint64_t after;             // due once this many key bytes were taken
    int rows;
    int cols;
  };
  std::deque<Resize> resizes;
  bool resize_taken = false;    // the editor has not waited for a key since
  std::vector<std::vector<std::string>> after_resize;
  bool resize_due() const { return !resizes.empty() && resizes.front().after <= keys_taken; }
  uint8_t take_key() {
    uint8_t byte = keys.front();
    keys.pop_front();
    ++keys_taken;
    return byte;
  }
  void set_size(int r, int c);
  struct FileChange {
    uint64_t after;             // due once this many key bytes were taken
    std::string path;
  };
  std::deque<FileChange> file_changes;
  std::vector<std::pair<int, std::string>> watches;  // id and path
  int next_watch = 0;
  std::vector<int> changed;     // watches told of a change, not yet taken
  bool file_change_due() const { return !file_changes.empty() && file_changes.front().after <= keys_taken; }
  std::string output;
  std::vector<BiosCall> bios_calls;
  std::vector<PortWrite> port_writes;
  std::vector<std::string> programs;
  std::vector<std::vector<std::string>> program_envs;
  int program_result = 0;
  int suspends = 0;
  bool suspend_result = true;
  bool break_check = false;
  bool colors = false;
  int bells = 0;
  uint64_t clock = 0;
  uint64_t clock_step = 1000;
};

// The Wang consoles' screen memory is 80x25 whatever the terminal.
void ScriptedMachine::Impl::set_size(int r, int c) {
  if (kind == ConsoleKind::Wang || kind == ConsoleKind::WangPc) return;
  screen.resize(r, c);
}

ScriptedMachine::ScriptedMachine(ConsoleKind kind) : impl_(std::make_unique<Impl>(kind)) {}
ScriptedMachine::~ScriptedMachine() = default;

void ScriptedMachine::push_bytes(std::string_view bytes) {
  for (char c : bytes) impl_->keys.push_back(static_cast<uint8_t>(c));
  impl_->keys_pushed += bytes.size();
}

void ScriptedMachine::set_screen_size(int rows, int cols) { impl_->set_size(rows, cols); }

void ScriptedMachine::push_resize(int rows, int cols) {
  impl_->resizes.push_back(Impl::Resize{impl_->keys_pushed, rows, cols});
}

size_t ScriptedMachine::resizes_left() const { return impl_->resizes.size(); }
const std::vector<std::vector<std::string>>& ScriptedMachine::screens_after_resize() const {
  return impl_->after_resize;
}

void ScriptedMachine::screen_size(int& rows, int& cols) {
  rows = impl_->screen.rows();
  cols = impl_->screen.cols();
}

// A resize that is due comes before the keys pushed after it; running out of
// keys fails the test.
bool ScriptedMachine::await_input() {
  if (impl_->resize_taken) {
    impl_->resize_taken = false;
    std::vector<std::string> shot;
    for (int r = 0; r < impl_->screen.rows(); ++r) shot.push_back(impl_->screen.row_text(r));
    shot.push_back(std::to_string(impl_->screen.cursor_row()) + "," + std::to_string(impl_->screen.cursor_col()));
    impl_->after_resize.push_back(std::move(shot));
  }
  if (impl_->resize_due()) {
    const Impl::Resize r = impl_->resizes.front();
    impl_->resizes.pop_front();
    impl_->set_size(r.rows, r.cols);
    impl_->resize_taken = true;
    return false;
  }
  if (impl_->file_change_due()) {
    const std::string path = impl_->file_changes.front().path;
    impl_->file_changes.pop_front();
    for (const auto& [id, watched] : impl_->watches) {
      if (watched == path) impl_->changed.push_back(id);
    }
    if (!impl_->changed.empty()) return false;
  }
  if (impl_->keys.empty()) throw ScriptExhausted();
  return true;
}

void ScriptedMachine::push_file_change(const std::string& path) {
  impl_->file_changes.push_back(Impl::FileChange{impl_->keys_pushed, path});
}

size_t ScriptedMachine::file_changes_left() const { return impl_->file_changes.size(); }

std::vector<std::string> ScriptedMachine::watched_paths() const {
  std::vector<std::string> paths;
  for (const auto& [id, path] : impl_->watches) paths.push_back(path);
  return paths;
}

int ScriptedMachine::watch_file(const std::string& path) {
  impl_->watches.emplace_back(impl_->next_watch, path);
  return impl_->next_watch++;
}

void ScriptedMachine::unwatch_file(int id) {
  std::erase_if(impl_->watches, [id](const auto& w) { return w.first == id; });
}

std::vector<int> ScriptedMachine::take_file_changes() { return std::exchange(impl_->changed, {}); }

// A resize that is due is taken at a wait between keys as well.
bool ScriptedMachine::take_new_size() {
  if (!impl_->resize_due()) return false;
  const Impl::Resize r = impl_->resizes.front();
  impl_->resizes.pop_front();
  impl_->set_size(r.rows, r.cols);
  return true;
}

// A paste is gathered whole as the host gathers it; one whose end never
// comes ends with the bytes pushed.
void ScriptedMachine::push_terminal_bytes(std::string_view bytes) {
  const KeyStyle style = key_style(impl_->kind);
  while (!bytes.empty()) {
    if (bytes.starts_with(PASTE_START)) {
      bytes.remove_prefix(PASTE_START.size());
      PasteCollector collector;
      bool done = false;
      bytes.remove_prefix(collector.take(bytes, done));
      impl_->pastes.push_back(collector.finish());
      push_bytes(std::string_view(PASTE_KEY_BYTES, sizeof PASTE_KEY_BYTES));
      if (!done) return;
      continue;
    }
    const TranslatedKey key = translate_key(style, bytes, true);
    push_bytes(key.bytes);
    bytes.remove_prefix(key.used);
  }
}

void ScriptedMachine::push_paste(std::string_view text) {
  push_terminal_bytes(std::string(PASTE_START) + std::string(text) + std::string(PASTE_END));
}

Paste ScriptedMachine::take_paste() {
  if (impl_->pastes.empty()) return {};
  Paste taken = std::move(impl_->pastes.front());
  impl_->pastes.pop_front();
  return taken;
}

size_t ScriptedMachine::keys_left() const { return impl_->keys.size(); }
const std::string& ScriptedMachine::output() const { return impl_->output; }
void ScriptedMachine::clear_output() { impl_->output.clear(); }
std::string ScriptedMachine::screen_row(int row) const { return impl_->screen.row_text(row); }

int ScriptedMachine::screen_color(int row, int col) const {
  return attr_is_inverse(impl_->screen.cell(row, col).attr) ? 2 : 1;
}

uint8_t ScriptedMachine::screen_attr(int row, int col) const { return impl_->screen.cell(row, col).attr; }
void ScriptedMachine::set_colors(bool on) { impl_->colors = on; }
bool ScriptedMachine::has_colors() { return impl_->colors; }

int ScriptedMachine::screen_cursor_row() const { return impl_->screen.cursor_row(); }
int ScriptedMachine::screen_cursor_col() const { return impl_->screen.cursor_col(); }
bool ScriptedMachine::break_check_on() const { return impl_->break_check; }
const std::vector<ScriptedMachine::BiosCall>& ScriptedMachine::bios_calls() const { return impl_->bios_calls; }
const std::vector<ScriptedMachine::PortWrite>& ScriptedMachine::port_writes() const { return impl_->port_writes; }
uint16_t ScriptedMachine::screen_cell(int row, int col) const { return impl_->hardware.screen_cell(row, col); }

void ScriptedMachine::clear_logs() {
  impl_->bios_calls.clear();
  impl_->port_writes.clear();
}

int ScriptedMachine::bell_count() const { return impl_->bells; }

void ScriptedMachine::set_config_entries(std::vector<uint8_t> entries) {
  impl_->hardware.set_config_entries(std::move(entries));
}

// Console output: the IBM console's driver writes by teletype at the BIOS
// cursor; the ANSI and Wang consoles interpret escape sequences.
void ScriptedMachine::dos_direct_output(uint8_t byte) {
  impl_->output.push_back(static_cast<char>(byte));
  bool bell = impl_->kind == ConsoleKind::Ibm ? impl_->screen.teletype(byte) : impl_->screen.ansi_output(byte);
  if (bell) ++impl_->bells;
}

// A waiting 00h is the lead of an extended PC key: it is reported as "no key"
// and left in the queue, so that the key reaches the command loop whole.
// Keys behind a resize that is due wait for the key wait to report it.
uint8_t ScriptedMachine::dos_direct_input() {
  if (impl_->keys.empty() || impl_->keys.front() == 0 || impl_->resize_due()) return 0;
  return impl_->take_key();
}

uint8_t ScriptedMachine::dos_input_no_echo() {
  if (impl_->keys.empty()) throw ScriptExhausted();
  return impl_->take_key();
}

bool ScriptedMachine::dos_input_status() { return !impl_->keys.empty() && !impl_->resize_due(); }

uint64_t ScriptedMachine::clock_ms() { return impl_->clock += impl_->clock_step; }
void ScriptedMachine::set_clock_step(uint64_t ms) { impl_->clock_step = ms; }

void ScriptedMachine::dos_set_break_check(bool on) { impl_->break_check = on; }

bool ScriptedMachine::dos_ioctl_receive(uint8_t& byte) { return impl_->hardware.ioctl_receive(byte); }

void ScriptedMachine::bios_set_cursor(uint8_t row, uint8_t col) {
  impl_->bios_calls.push_back(BiosCall{'S', row, col});
  impl_->screen.set_cursor(row, col);
}

void ScriptedMachine::bios_read_cursor(uint8_t& row, uint8_t& col) {
  row = static_cast<uint8_t>(impl_->screen.cursor_row());
  col = static_cast<uint8_t>(impl_->screen.cursor_col());
  impl_->bios_calls.push_back(BiosCall{'R', row, col});
}

void ScriptedMachine::bios_write_char_attr(uint8_t ch, uint8_t attr) {
  impl_->bios_calls.push_back(BiosCall{'W', ch, attr});
  impl_->screen.write_char_attr(ch, attr);
}

void ScriptedMachine::bios_teletype(uint8_t ch) {
  impl_->bios_calls.push_back(BiosCall{'T', ch, 0});
  if (impl_->screen.teletype(ch)) ++impl_->bells;
}

uint8_t ScriptedMachine::peek(uint16_t segment, uint16_t offset) { return impl_->hardware.peek(segment, offset); }
FarPointer ScriptedMachine::wang_config_block() { return impl_->hardware.config_block(); }

void ScriptedMachine::screen_memory_write(uint16_t offset, uint16_t cell) {
  impl_->hardware.screen_memory_write(offset, cell, impl_->screen);
}

void ScriptedMachine::port_write(uint16_t port, uint8_t value) {
  impl_->port_writes.push_back(PortWrite{port, value});
  impl_->hardware.port_write(port, value);
}

void ScriptedMachine::flush() {}

const std::vector<std::string>& ScriptedMachine::programs_run() const { return impl_->programs; }

const std::vector<std::vector<std::string>>& ScriptedMachine::program_environments() const {
  return impl_->program_envs;
}

void ScriptedMachine::set_program_result(int result) { impl_->program_result = result; }
int ScriptedMachine::suspends() const { return impl_->suspends; }
void ScriptedMachine::set_suspend_result(bool stopped) { impl_->suspend_result = stopped; }

bool ScriptedMachine::suspend_job() {
  ++impl_->suspends;
  return impl_->suspend_result;
}

int ScriptedMachine::run_program(const char* path, const std::vector<std::string>& child_env) {
  impl_->programs.emplace_back(path);
  impl_->program_envs.push_back(child_env);
  return impl_->program_result;
}

}  // namespace zimb
