// What the undo history reads and puts back of a buffer's changed ranges:
// the ranges a step is about to cover, kept with the step, and set again when
// the step is walked back. Memory running out leaves bytes shown unchanged:
// no colours rather than wrong ones.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "defs.h"

namespace zimb {

struct Buffer;

using Ranges = std::vector<std::pair<Addr, Addr>>;

// A buffer address as an offset in b's changed ranges.
Addr ranges_offset(const Buffer* b, Addr at);
// Which of the len bytes at address at are changed now, as offsets from at;
// none when memory runs out.
Ranges changed_within(const Buffer* b, Addr at, Addr len);
// What a step keeps of the changed ranges: nothing for none (the usual case).
std::unique_ptr<Ranges> kept_ranges(Ranges&& ranges);
// The len bytes at address at are changed exactly where `changed` says
// (offsets from at, in order, within len).
void set_changed(Buffer* b, Addr at, Addr len, const Ranges& changed);

}  // namespace zimb
