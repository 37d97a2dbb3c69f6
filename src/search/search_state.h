// Search and compare's share of the editor state: the four pattern records
// (search and replace bytes with their don't-care masks), the pair being typed,
// what a recall brings back, and the direction of the last search.
#pragma once
#include <array>
#include <cstdint>

#include "store/store_state.h"

namespace zimb {

struct RowFormat;

constexpr uint16_t PATTERN_SIZE = 266;  // room of each pattern record
constexpr uint16_t PATTERN_MAX = 255;   // longest pattern kept

// A pattern record: a chunk record whose bytes live beside it, used only for
// its bytes and length. It is never linked into any ring.
struct PatternRecord {
  PatternRecord() {
    line.l_size = PATTERN_SIZE;
    line.l_data = bytes.data();
  }
  PatternRecord(const PatternRecord&) = delete;
  PatternRecord& operator=(const PatternRecord&) = delete;

  Line line;
  std::array<uint8_t, PATTERN_SIZE + 1> bytes{};
};

// The cursor of the pattern being typed: the byte it is on, the digit, the
// first byte the echo line shows, and the row format and byte order the
// pattern is typed in.
struct PatternCursor {
  uint16_t curoff = 0;
  uint16_t topoff = 0;
  int8_t unitpos = 0;
  const RowFormat* format = nullptr;
  uint8_t swap = 0;
};

// Which patterns a search or replace command is reading (its keys are then
// limited to the commands that edit a pattern).
enum class PatternMode : uint8_t { NONE, SEARCH, REPLACE };

enum class SearchDirection : uint8_t { NONE, FORWARD, BACKWARD };

struct PatternState {
  PatternRecord search_pattern_rec;
  PatternRecord search_mask_rec;
  PatternRecord replace_pattern_rec;
  PatternRecord replace_mask_rec;
  Line* search_pattern = &search_pattern_rec.line;
  Line* search_mask = &search_mask_rec.line;    // 1 bits match anything
  Line* replace_pattern = &replace_pattern_rec.line;
  Line* replace_mask = &replace_mask_rec.line;  // 1 bits keep the buffer's bit

  Line* current_pattern = nullptr;   // the pair being typed
  Line* current_mask = nullptr;
  PatternCursor cursor;              // where in it the keys edit
  const char* pattern_label = " Search String";
  uint8_t recall_requested = 0;      // recall-srch-string was the first key
  uint8_t pattern_switched = 0;      // the key switched pairs: leave the mask alone
  uint16_t saved_search_length = 0;  // lengths and format when the last entry ended
  uint16_t saved_replace_length = 0;
  const RowFormat* saved_pattern_format = nullptr;  // null: HEX bytes' entry format

  PatternMode mode = PatternMode::NONE;
  SearchDirection last_search = SearchDirection::NONE;
  // Where the last search found its match, so that search-again moves on from
  // the match itself after the screen snapped the cursor to its unit.
  const Buffer* last_match_buffer = nullptr;
  Addr last_match = 0;
  // Where the scan had got to when Ctl-G stopped the last search.
  Addr stopped_at = 0;
};

}  // namespace zimb
