// The emulated model byte, ROM, configuration block, IOCTL and screen memory.
// Memory is looked up by linear address (segment * 16 + offset), so any
// segment:offset pair that names a byte reads the same value.
#include "platform/emulated_hardware.h"

#include <utility>

namespace zimb {

namespace {

constexpr uint32_t linear(uint16_t segment, uint16_t offset) {
  return (static_cast<uint32_t>(segment) << 4) + offset;
}
constexpr uint32_t MODEL_BYTE_ADDRESS = linear(0xF000, 0xFFFE);
constexpr uint32_t WANG_SIGNATURE_ADDRESS = linear(0xFC00, 0x3FC2);
constexpr char WANG_SIGNATURE[4] = {'W', 'A', 'N', 'G'};
constexpr uint8_t DEFAULT_WANG_PORT_LOW = 0x10;  // port 0x1010 + slot * 0x100

// A disk controller, the video board in slot 3, a communications board.
const std::vector<uint8_t> DEFAULT_ENTRIES = {0x02, 0x80 | DEFAULT_VIDEO_SLOT, 0x05};

}  // namespace

EmulatedHardware::EmulatedHardware(ConsoleKind kind) : kind_(kind), entries_(DEFAULT_ENTRIES) {}

void EmulatedHardware::set_config_entries(std::vector<uint8_t> entries) {
  entries_ = std::move(entries);
}

// The block: eight header bytes, the entry count at +8, the entry offsets
// from +10, then the one-byte entries themselves.
std::vector<uint8_t> EmulatedHardware::block_bytes() const {
  std::vector<uint8_t> block(8, 0);
  size_t n = entries_.size();
  block.push_back(static_cast<uint8_t>(n & 0xFF));
  block.push_back(static_cast<uint8_t>(n >> 8));
  size_t first_entry = CONFIG_BLOCK_OFFSET + block.size() + 2 * n;
  for (size_t i = 0; i < n; ++i) {
    size_t at = first_entry + i;
    block.push_back(static_cast<uint8_t>(at & 0xFF));
    block.push_back(static_cast<uint8_t>((at >> 8) & 0xFF));
  }
  block.insert(block.end(), entries_.begin(), entries_.end());
  return block;
}

uint8_t EmulatedHardware::peek(uint16_t segment, uint16_t offset) const {
  uint32_t at = linear(segment, offset);
  if (at == MODEL_BYTE_ADDRESS) return kind_ == ConsoleKind::Ibm ? 0xFF : 0x00;
  if (!is_wang()) return 0;
  if (at >= WANG_SIGNATURE_ADDRESS && at < WANG_SIGNATURE_ADDRESS + 4)
    return static_cast<uint8_t>(WANG_SIGNATURE[at - WANG_SIGNATURE_ADDRESS]);
  uint32_t block_start = linear(CONFIG_BLOCK_SEGMENT, CONFIG_BLOCK_OFFSET);
  if (at >= block_start) {
    std::vector<uint8_t> block = block_bytes();
    if (at - block_start < block.size()) return block[at - block_start];
  }
  return 0;
}

FarPointer EmulatedHardware::config_block() const {
  return FarPointer{CONFIG_BLOCK_SEGMENT, CONFIG_BLOCK_OFFSET};
}

bool EmulatedHardware::ioctl_receive(uint8_t& byte) const {
  if (!is_wang()) return false;
  byte = kind_ == ConsoleKind::WangPc ? 0x11 : 0x00;
  return true;
}

uint16_t EmulatedHardware::video_port() const {
  for (size_t i = entries_.size(); i-- > 0;)
    if (entries_[i] & 0x80) return static_cast<uint16_t>(0x1000 + ((entries_[i] & 0x0F) << 8) + DEFAULT_WANG_PORT_LOW);
  return 0x1000 + DEFAULT_WANG_PORT_LOW;
}

bool EmulatedHardware::port_write(uint16_t port, uint8_t value) {
  if (!is_wang() || port != video_port()) return false;
  if (value == 1) memory_enabled_ = true;
  if (value == 0) memory_enabled_ = false;
  return true;
}

bool EmulatedHardware::screen_memory_write(uint16_t offset, uint16_t cell, EmulatedScreen& screen) {
  size_t index = offset / 2u;
  if (!is_wang() || !memory_enabled_ || (offset & 1u) || index >= memory_.size()) return false;
  memory_[index] = cell;
  uint8_t ch = static_cast<uint8_t>(cell >> 8);
  uint8_t attr = (cell & 0x02) ? ATTR_INVERSE : ATTR_NORMAL;
  screen.put_cell(static_cast<int>(index / EMU_COLS), static_cast<int>(index % EMU_COLS), ScreenCell{ch, attr});
  return true;
}

uint16_t EmulatedHardware::screen_cell(int row, int col) const {
  if (row < 0 || row >= EMU_ROWS || col < 0 || col >= EMU_COLS) return 0;
  return memory_[static_cast<size_t>(row * EMU_COLS + col)];
}

}  // namespace zimb
