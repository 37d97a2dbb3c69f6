// PLACEHOLDER: replaced by its owner.
#include "platform/host_machine.h"
#include <cstdlib>
namespace zimb {
struct HostMachine::Impl {};
HostMachine::HostMachine(ConsoleKind) {}
HostMachine::~HostMachine() = default;
std::string HostMachine::start() { std::abort(); }
void HostMachine::stop() {}
void HostMachine::dos_direct_output(uint8_t) { std::abort(); }
uint8_t HostMachine::dos_direct_input() { std::abort(); }
uint8_t HostMachine::dos_input_no_echo() { std::abort(); }
void HostMachine::dos_set_break_check(bool) { std::abort(); }
bool HostMachine::dos_ioctl_receive(uint8_t&) { std::abort(); }
void HostMachine::bios_set_cursor(uint8_t, uint8_t) { std::abort(); }
void HostMachine::bios_read_cursor(uint8_t&, uint8_t&) { std::abort(); }
void HostMachine::bios_write_char_attr(uint8_t, uint8_t) { std::abort(); }
void HostMachine::bios_teletype(uint8_t) { std::abort(); }
uint8_t HostMachine::peek(uint16_t, uint16_t) { std::abort(); }
FarPointer HostMachine::wang_config_block() { std::abort(); }
void HostMachine::screen_memory_write(uint16_t, uint16_t) { std::abort(); }
void HostMachine::port_write(uint16_t, uint8_t) { std::abort(); }
void HostMachine::flush() { std::abort(); }
}
