// Comparing the two windows on the screen byte by byte from their cursors:
// compare stops on the first difference, compare-forw and compare-back step
// from one run of differences to the next.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;
struct Window;

// What every compare shows while it walks and when Ctl-G stops it.
constexpr const char* COMPARE_PROGRESS = "Comparing at %s, Hit Ctl-G to quit.";
constexpr const char* COMPARE_STOPPED = "Compare terminated by user";

// The two windows a compare works on, upper first; false, after the message,
// unless there are exactly two.
bool compared_windows(Editor& ed, Window*& upper, Window*& lower);

Result compare(Editor& ed, int16_t f, int64_t n, KeyCode key);
// Both cursors to the next (previous) run of bytes that differ, beyond the
// run they are on; the echo line gives its addresses and length, or says
// there are no more differences (the cursors then stay).
Result compare_forw(Editor& ed, int16_t f, int64_t n, KeyCode key);
Result compare_back(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
