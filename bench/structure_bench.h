// The structure view's benchmark of zimb_bench: the first structure-map of
// zimb's own ELF and the later ones, a cursor move with the structure shown,
// mapping the headers of a 1 GiB file, and the memory the engine adds.
#pragma once
#include <string>

namespace zimb::bench {

// Writes its file into `dir` (removed again at the end) and prints each
// figure beside its goal and beside what poke's own program needs for the
// same mapping.
void run_structure_bench(const std::string& dir);

}  // namespace zimb::bench
