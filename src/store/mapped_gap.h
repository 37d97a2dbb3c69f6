// Runs of a mapped file without records: reading a file makes one gap for
// it, and records are made only where a cursor or the index reaches the run,
// a few at a time, so that opening a file and going to its end cost the same
// whatever its size. Whole-ring walks that only need to know what a run reads
// (the save, the search, the checks of the file) take a gap as it stands.
#pragma once
#include <cstdint>

#include "defs.h"
#include "store/store_state.h"

namespace zimb {

// A gap for the n bytes of map from `bytes` on, making records of `piece`
// bytes, not yet linked; null after the allocation message when it cannot be
// had.
Line* make_gap(Editor& ed, Buffer* b, FileMapping* map, const uint8_t* bytes, Addr n, uint16_t piece);

// Makes the records of a gap around byte `at` of it (the few the store asks
// for at once, ed.store.gap_build_records): they take its place in the ring
// and the gap keeps what is left before them (and a new gap what is left
// after); a gap whose records are all made goes. A position on the gap
// names its first byte before and after. Returns the record that holds byte `at`; null, with nothing changed and
// after the allocation message, when the records cannot be had.
Line* gap_build(Line* gap, Addr at);

}  // namespace zimb
