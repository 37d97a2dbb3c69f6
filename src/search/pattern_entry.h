// Typing a search or replace pattern on the echo line: a one-row window over
// the pattern record, every key run as its command on the pattern and again on
// the don't-care mask, '?' digits, recall, and switching between the pairs.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

// The labels at the head of the entry line.
inline constexpr const char* SEARCH_LABEL = " Search String";
inline constexpr const char* BACK_SEARCH_LABEL = "Back Search String";
inline constexpr const char* REPLACE_LABEL = "Replace String";

// Reads the pattern(s) of the running search or replace (the caller sets
// pattern_label and the pattern mode). TRUE when Return accepts
// the entry, FALSE when a key's command returns ABORT.
Result readpattern(Editor& ed);
// Switches the entry between the search pair and the replace pair.
void togglepattern(Editor& ed);
Result recall_srch_string(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
