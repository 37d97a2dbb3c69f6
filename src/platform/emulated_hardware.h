// The parts of the old machines that a console kind presents besides its
// screen: the BIOS model byte, the Wang ROM signature, the Wang configuration
// block with its video board entry, the console IOCTL answer, and the Wang
// screen memory behind its control port. Shared by the host and test machines.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/console_kind.h"
#include "platform/emulated_screen.h"
#include "platform/machine.h"

namespace zimb {

// Where the emulated configuration block lives, and the slot of the video
// board its default entries name.
constexpr uint16_t CONFIG_BLOCK_SEGMENT = 0x9000;
constexpr uint16_t CONFIG_BLOCK_OFFSET = 0x0100;
constexpr uint8_t DEFAULT_VIDEO_SLOT = 3;

class EmulatedHardware {
 public:
  explicit EmulatedHardware(ConsoleKind kind);

  ConsoleKind kind() const { return kind_; }
  bool is_wang() const { return kind_ == ConsoleKind::Wang || kind_ == ConsoleKind::WangPc; }

  // Memory as read by the editor: model byte, ROM signature, config block.
  uint8_t peek(uint16_t segment, uint16_t offset) const;
  FarPointer config_block() const;
  // The console IOCTL answer: 11h in PC emulation, 00h on a plain Wang.
  bool ioctl_receive(uint8_t& byte) const;

  // One-byte device entries of the configuration block, in order; an entry
  // with bit 7 set names the video board, its slot in the low four bits.
  void set_config_entries(std::vector<uint8_t> entries);
  // The control port of the video board the entries name (the last entry with
  // bit 7 set), or 0x1010 when none does.
  uint16_t video_port() const;

  // Screen memory: a write counts only while enabled by 1 on the video port.
  // Returns true when the write was accepted; the cell is then also drawn on
  // the screen (attribute 2 shows inverse).
  bool port_write(uint16_t port, uint8_t value);
  bool screen_memory_write(uint16_t offset, uint16_t cell, EmulatedScreen& screen);
  bool screen_memory_enabled() const { return memory_enabled_; }
  uint16_t screen_cell(int row, int col) const;

 private:
  std::vector<uint8_t> block_bytes() const;

  ConsoleKind kind_;
  std::vector<uint8_t> entries_;
  bool memory_enabled_ = false;
  std::array<uint16_t, EMU_ROWS * EMU_COLS> memory_{};
};

}  // namespace zimb
