// The save benchmarks of zimb_bench: a one-byte change to a large file saved
// (the first save with its backup, then a second), beside dd of the same file
// with fsync, with the peak memory the save takes; and a sparse disk image
// with a little data saved after a one-byte change.
#pragma once
#include <cstddef>
#include <string>

namespace zimb::bench {

// Writes its files into `dir` (removed again at the end) and prints one line
// per figure beside its goal.
void run_save_bench(const std::string& dir, size_t mib);

}  // namespace zimb::bench
