// The undo benchmarks of zimb_bench: undo and redo of deleting a whole large
// file, keystrokes in the middle of it with the history on, and many small
// edits undone again with the memory their history takes.
#pragma once
#include <cstddef>
#include <string>

namespace zimb::bench {

// Writes its file into `dir` (removed again at the end) and prints one line
// per figure beside its goal, and the machine's own cat and cp of the file.
void run_undo_bench(const std::string& dir, size_t mib);

}  // namespace zimb::bench
