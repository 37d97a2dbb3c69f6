// The emulated ROM, configuration block, IOCTL answer and Wang screen memory.
#include "platform/emulated_hardware.h"

#include <gtest/gtest.h>

namespace zimb {
namespace {

// Words are stored low byte first. The cast keeps the second offset within 16 bits, so it wraps
// inside the segment.
uint16_t peek16(const EmulatedHardware& hw, uint16_t seg, uint16_t off) {
  return static_cast<uint16_t>(hw.peek(seg, off) | hw.peek(seg, static_cast<uint16_t>(off + 1)) << 8);
}

TEST(EmulatedHardware, ModelByteAndSignature) {
  struct Case {
    ConsoleKind kind;
    uint8_t model;
    bool wang;
  };
  for (Case c : {Case{ConsoleKind::Ansi, 0x00, false}, Case{ConsoleKind::Ibm, 0xFF, false},
                 Case{ConsoleKind::Wang, 0x00, true}, Case{ConsoleKind::WangPc, 0x00, true}}) {
    EmulatedHardware hw(c.kind);
    EXPECT_EQ(hw.peek(0xF000, 0xFFFE), c.model);
    // An address is segment * 16 + offset: F000:FFFE and FFFF:000E both give 0xFFFFE.
    EXPECT_EQ(hw.peek(0xFFFF, 0x000E), c.model);  // the same byte by another segment
    std::string sig;
    for (uint16_t i = 0; i < 4; ++i) sig.push_back(static_cast<char>(hw.peek(0xFC00, static_cast<uint16_t>(0x3FC2 + i))));
    // The model byte is 0x00 for the ANSI console as well, so only the signature tells a Wang from
    // it.
    EXPECT_EQ(sig == "WANG", c.wang);
  }
}

TEST(EmulatedHardware, ConfigurationBlockNamesTheVideoBoard) {
  EmulatedHardware hw(ConsoleKind::Wang);
  FarPointer block = hw.config_block();
  // The word at offset 8 counts the entries, and a table of that many words follows at offset 10.
  // Each word is an offset in the block's own segment, so entry 2 is found through the word at 14.
  uint16_t n = peek16(hw, block.segment, static_cast<uint16_t>(block.offset + 8));
  ASSERT_EQ(n, 3);
  int video_entries = 0;
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t entry = peek16(hw, block.segment, static_cast<uint16_t>(block.offset + 10 + 2 * i));
    uint8_t b = hw.peek(block.segment, entry);
    // The high bit marks a video board, and the low four bits then hold its slot.
    if (b & 0x80) {
      ++video_entries;
      EXPECT_EQ(b & 0x0F, DEFAULT_VIDEO_SLOT);
    }
  }
  EXPECT_EQ(video_entries, 1);
  EXPECT_EQ(hw.video_port(), 0x1310);
}

TEST(EmulatedHardware, IoctlAnswersOnlyOnAWang) {
  uint8_t byte = 0xFF;
  EXPECT_FALSE(EmulatedHardware(ConsoleKind::Ibm).ioctl_receive(byte));
  // A refused call leaves the caller's byte as it was.
  EXPECT_EQ(byte, 0xFF);
  EXPECT_TRUE(EmulatedHardware(ConsoleKind::Wang).ioctl_receive(byte));
  EXPECT_EQ(byte, 0x00);
  EXPECT_TRUE(EmulatedHardware(ConsoleKind::WangPc).ioctl_receive(byte));
  EXPECT_EQ(byte, 0x11);
}

TEST(EmulatedHardware, ScreenMemoryCountsOnlyWhileEnabled) {
  EmulatedHardware hw(ConsoleKind::Wang);
  EmulatedScreen screen;
  EXPECT_FALSE(hw.screen_memory_write(0, 'a' << 8, screen));
  EXPECT_FALSE(hw.port_write(0x1010, 1));  // not the video board's port
  EXPECT_FALSE(hw.screen_memory_enabled());
  EXPECT_TRUE(hw.port_write(0x1310, 1));
  // A cell is two bytes, with the character in the high half of the word and the attribute in the
  // low half. Byte offset 164 is cell 82, thus row 1, column 2.
  EXPECT_TRUE(hw.screen_memory_write((80 + 2) * 2, ('b' << 8) | 2, screen));
  EXPECT_FALSE(hw.screen_memory_write(4001, 0, screen));  // odd or past the screen
  // 80 * 25 cells of two bytes end at 3999, so 4000 is the first offset past the screen.
  EXPECT_FALSE(hw.screen_memory_write(4000, 0, screen));
  hw.port_write(0x1310, 0);
  EXPECT_FALSE(hw.screen_memory_write(0, 'c' << 8, screen));
  EXPECT_EQ(hw.screen_cell(1, 2), ('b' << 8) | 2);
  // The refused writes reached neither copy: the memory cell is still 0 and the drawn cell still a
  // blank.
  EXPECT_EQ(hw.screen_cell(0, 0), 0);
  EXPECT_EQ(screen.cell(1, 2).ch, 'b');
  EXPECT_TRUE(attr_is_inverse(screen.cell(1, 2).attr));
  EXPECT_EQ(screen.cell(0, 0).ch, ' ');
}

TEST(EmulatedHardware, NoScreenMemoryOffAWang) {
  EmulatedHardware hw(ConsoleKind::Ibm);
  EmulatedScreen screen;
  // The port that enables the memory on a Wang has no such effect here.
  hw.port_write(0x1310, 1);
  EXPECT_FALSE(hw.screen_memory_write(0, 'a' << 8, screen));
}

}  // namespace
}  // namespace zimb
