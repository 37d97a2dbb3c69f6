// The search and compare benchmarks of zimb_bench: a forward search through a
// large buffer and a compare of two equal large buffers, beside grep and cmp.
#pragma once
#include <cstddef>
#include <string>

namespace zimb::bench {

// Writes its files into `dir` (removed again at the end) and prints one line
// per figure: the editor's time, the system tool's time and their ratio.
void run_search_bench(const std::string& dir, size_t mib);

}  // namespace zimb::bench
