// The display's share of the editor state: the virtual screen the editor draws
// into, the physical screen that remembers what the terminal shows, the row
// formats laid out for the terminal's width, and what its colours show.
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "defs.h"
#include "row_format.h"

namespace zimb {

struct Buffer;
struct Window;

struct VideoRow {
  uint16_t v_flags = 0;   // bit 0: changed since last sent
  uint16_t v_color = 1;   // 1 normal, 2 inverse, 3 bold inverse (the current mode line)
  // One character per screen column; blanks when made by vt_init.
  std::vector<char> v_text = std::vector<char>(SCREEN_COLS);
  // The CellColor of each column (CELL_PLAIN for the row's own video).
  std::vector<uint8_t> v_attr = std::vector<uint8_t>(SCREEN_COLS);
};

constexpr uint16_t VFCHG = 0x0001;

// A run of a buffer's bytes shown in a colour.
struct ShownSpan {
  const Buffer* buffer = nullptr;  // none when null
  Addr at = 0;
  Addr len = 0;
  bool operator==(const ShownSpan&) const = default;
};

// Two windows whose bytes are set side by side at a fixed distance: byte x of
// `a` pairs with byte x + distance of `b`. A compare leaves the pair it
// compared (their differing bytes are coloured); window-link on two windows of
// different buffers links them, and moving in one then moves the other.
struct WindowPair {
  const Window* a = nullptr;  // none when null
  const Window* b = nullptr;
  const Buffer* buffer_a = nullptr;  // what they showed when paired
  const Buffer* buffer_b = nullptr;
  int64_t distance = 0;
  bool holds(const Window* w) const { return w != nullptr && (w == a || w == b); }
  // Where the byte at `at` of w (one of the two) pairs in the other window.
  int64_t across(const Window* w, Addr at) const {
    return w == a ? static_cast<int64_t>(at) + distance : static_cast<int64_t>(at) - distance;
  }
  const Window* other(const Window* w) const { return w == a ? b : a; }
  bool operator==(const WindowPair&) const = default;
};

// The fields of a mapped structure as the byte windows of its buffer colour
// them: each field's bytes in one of two shades by turns, the marked one in
// a colour of its own. The structure view keeps it.
struct FieldShades {
  const Buffer* buffer = nullptr;           // none when null
  std::vector<std::pair<Addr, Addr>> spans;  // [from, to), in order; even ones the first shade
  uint64_t made = 0;                        // counts the times spans was made
  ShownSpan marked;
};

// What a window's rows were last drawn with, so that a change of the region,
// the match, the changed bytes or the classes draws the rows it touches again.
struct DrawnColors {
  const Window* window = nullptr;
  ShownSpan region;
  ShownSpan match;
  uint64_t clears = 0;     // the buffer's changed ranges had been cleared this often
  const Buffer* buffer = nullptr;
  bool classes = false;
  // The pair the differences were coloured for, and how often the other
  // window's buffer had changed then.
  WindowPair compared;
  uint64_t across_edits = 0;
  uint64_t shades_made = 0;  // the field shades as they were made then
  ShownSpan marked;          // the marked field
};

// A row format laid out for a terminal wider than 80 columns or for a fixed
// byte count: the record and the column table it points at.
struct LaidOutFormat {
  RowFormat format{};
  std::vector<uint16_t> columns;
};

// Whether the values pane is shown: by default only where the windows keep
// at least the rows an 80x25 screen gives them; else as the user last chose.
enum class ValuesPane : uint8_t { BY_SIZE, SHOWN, HIDDEN };

struct ScreenState {
  // One row per screen row, each as wide as the screen (vt_init sizes them
  // to the console's screen; 80x25 before).
  std::vector<VideoRow> virtual_screen = std::vector<VideoRow>(SCREEN_ROWS);
  std::vector<VideoRow> physical_screen = std::vector<VideoRow>(SCREEN_ROWS);
  VideoRow blank_row{};
  int vt_row = 0;               // the virtual cursor
  int vt_col = 0;
  bool screen_garbage = true;   // next update clears the terminal and resends all
  bool layout_due = false;      // the windows wait to be laid out for a new screen size
  // The match a search or replace just found, coloured until the next command.
  ShownSpan search_match;
  bool byte_classes = false;    // display-colors: every byte coloured by its class
  WindowPair compared;          // the last compare's windows: differences coloured
  WindowPair linked;            // window-link's two windows on different buffers
  FieldShades field_shades;     // the mapped structure's fields
  ValuesPane values_pane = ValuesPane::BY_SIZE;
  std::vector<DrawnColors> drawn_colors;  // one per window drawn in colour
  // One record per constant format and byte count, made when first asked for
  // and kept while the editor lives, so every w_format stays valid and equal
  // layouts are shared. Byte counts are bounded, and so is the list.
  std::vector<std::unique_ptr<LaidOutFormat>> laid_out_formats;
};

}  // namespace zimb
