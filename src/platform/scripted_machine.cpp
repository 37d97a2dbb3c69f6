// PLACEHOLDER: replaced by its owner.
#include "platform/scripted_machine.h"
#include <cstdlib>
namespace zimb {
struct ScriptedMachine::Impl {};
ScriptedMachine::ScriptedMachine(ConsoleKind) {}
ScriptedMachine::~ScriptedMachine() = default;
void ScriptedMachine::push_bytes(std::string_view) { std::abort(); }
size_t ScriptedMachine::keys_left() const { std::abort(); }
const std::string& ScriptedMachine::output() const { std::abort(); }
void ScriptedMachine::clear_output() { std::abort(); }
std::string ScriptedMachine::screen_row(int) const { std::abort(); }
int ScriptedMachine::screen_color(int, int) const { std::abort(); }
int ScriptedMachine::screen_cursor_row() const { std::abort(); }
int ScriptedMachine::screen_cursor_col() const { std::abort(); }
bool ScriptedMachine::break_check_on() const { std::abort(); }
const std::vector<ScriptedMachine::BiosCall>& ScriptedMachine::bios_calls() const { std::abort(); }
const std::vector<ScriptedMachine::PortWrite>& ScriptedMachine::port_writes() const { std::abort(); }
uint16_t ScriptedMachine::screen_cell(int, int) const { std::abort(); }
void ScriptedMachine::clear_logs() { std::abort(); }
void ScriptedMachine::dos_direct_output(uint8_t) { std::abort(); }
uint8_t ScriptedMachine::dos_direct_input() { std::abort(); }
uint8_t ScriptedMachine::dos_input_no_echo() { std::abort(); }
void ScriptedMachine::dos_set_break_check(bool) { std::abort(); }
bool ScriptedMachine::dos_ioctl_receive(uint8_t&) { std::abort(); }
void ScriptedMachine::bios_set_cursor(uint8_t, uint8_t) { std::abort(); }
void ScriptedMachine::bios_read_cursor(uint8_t&, uint8_t&) { std::abort(); }
void ScriptedMachine::bios_write_char_attr(uint8_t, uint8_t) { std::abort(); }
void ScriptedMachine::bios_teletype(uint8_t) { std::abort(); }
uint8_t ScriptedMachine::peek(uint16_t, uint16_t) { std::abort(); }
FarPointer ScriptedMachine::wang_config_block() { std::abort(); }
void ScriptedMachine::screen_memory_write(uint16_t, uint16_t) { std::abort(); }
void ScriptedMachine::port_write(uint16_t, uint8_t) { std::abort(); }
void ScriptedMachine::flush() { std::abort(); }
}
