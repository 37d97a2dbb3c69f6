// The undo benchmarks of zimb_bench: undo and redo of deleting a whole large
// file, keystrokes in the middle of it with the history on, and many small
// edits undone again with the memory their history takes; a replace-all of
// many matches and its undo.
#pragma once
#include <cstddef>
#include <string>

namespace zimb::bench {

// Writes its file into `dir` (removed again at the end) and prints one line
// per figure beside its goal, and the machine's own cat and cp of the file.
void run_undo_bench(const std::string& dir, size_t mib);
// A replace-all of 1,000,000 matches in a 16 MiB file (written into `dir`
// and removed again), its undo and redo and the memory its history takes,
// beside sed making the same replace; run by run_undo_bench too.
void run_replace_bench(const std::string& dir);

}  // namespace zimb::bench
