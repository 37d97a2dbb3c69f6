// The opening benchmark of zimb_bench: reading a file of 1 MiB, 1 GiB and a
// sparse 1 TiB to the first screen, moving to its end, and closing it.
#pragma once
#include <string>

namespace zimb::bench {

// Writes its files into `dir` (removed again at the end) and prints, for each
// size, the time to the first screen, to the end and to close, and the peak
// memory of each.
void run_open_bench(const std::string& dir);

}  // namespace zimb::bench
