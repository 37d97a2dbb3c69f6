// The values pane benchmark of zimb_bench: the text of a whole pane for the
// bytes at many cursor places.
#pragma once

namespace zimb::bench {

// Prints the CPU time of one pane's text at 80 and at 240 columns.
void run_value_bench();

}  // namespace zimb::bench
