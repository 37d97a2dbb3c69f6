// The display's share of the editor state: the virtual screen the editor draws
// into and the physical screen that remembers what the terminal shows.
#pragma once
#include <array>
#include <cstdint>

#include "defs.h"

namespace zimb {

struct VideoRow {
  uint16_t v_flags = 0;   // bit 0: changed since last sent
  uint16_t v_color = 1;   // 1 normal, 2 inverse
  std::array<char, SCREEN_COLS> v_text{};  // blanks when made by vt_init
};

constexpr uint16_t VFCHG = 0x0001;

struct ScreenState {
  std::array<VideoRow, SCREEN_ROWS> virtual_screen{};
  std::array<VideoRow, SCREEN_ROWS> physical_screen{};
  VideoRow blank_row{};
  int vt_row = 0;               // the virtual cursor
  int vt_col = 0;
  bool screen_garbage = true;   // next update clears the terminal and resends all
};

}  // namespace zimb
