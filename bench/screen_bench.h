// The screen benchmark of zimb_bench: a full redraw and a page down in a
// large file, on an 80x25 and a 240x70 screen, for the ANSI and PC consoles.
#pragma once
#include <cstddef>
#include <string>

namespace zimb::bench {

// Writes its file into `dir` (removed again at the end) and prints the CPU
// time and the bytes sent to the terminal for each screen size.
void run_screen_bench(const std::string& dir, size_t mib);

}  // namespace zimb::bench
