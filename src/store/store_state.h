// The records of the editing store: chunks (Line), buffers and windows, and the
// store's share of the editor state (the lists, the current window and buffer,
// and the knobs tests turn: chunk sizes and the allocation-failure budget).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "defs.h"
#include "store/changed_ranges.h"
#include "store/edit_notice.h"

namespace zimb {

struct RowFormat;
struct History;
class EditTarget;

struct RingState;
struct FileMapping;

// Where a chunk's bytes live.
constexpr uint8_t LK_INLINE = 0;   // in the chunk's own allocation, after the record
constexpr uint8_t LK_HEAP = 1;     // in a block of its own (a file-backed chunk once changed)
constexpr uint8_t LK_MAPPED = 2;   // in a read-only mapping of a file: never written
constexpr uint8_t LK_GAP = 3;      // a Gap: a run of a mapped file whose records are not made yet

// One chunk of a buffer's bytes in the buffer's ring; a header Line (l_size 0)
// closes the ring. For an ordinary chunk the bytes follow the record in the
// same allocation, with room for one spare byte beyond l_size. A file-backed
// chunk reads its bytes from the file's mapping and gets bytes of its own the
// first time a store function changes it.
struct Line {
  Line* l_next = nullptr;   // next chunk; the last chunk's l_next is the header
  Line* l_prev = nullptr;   // previous chunk; the first chunk's l_prev is the header
  Addr l_addr = 0;          // address of the first byte, possibly lagging: read it with line_addr
  uint16_t l_size = 0;      // capacity; 0 only for the header
  uint16_t l_used = 0;      // bytes in use (at most l_size + 1)
  uint8_t l_kind = LK_INLINE;
  bool l_fresh = false;     // linked since its ring was last numbered
  uint16_t l_slot = 0;      // place (from 1) in a block of file-backed records; 0: an allocation of its own
  uint8_t* l_data = nullptr;  // the bytes
  RingState* l_ring = nullptr;  // the ring it is linked into (a header: its own)
  uint64_t l_seq = 0;       // order label: grows along the ring
  FileMapping* l_map = nullptr;  // the mapping an LK_MAPPED chunk reads
};

struct Editor;
struct Buffer;

// A run of a mapped file that has no records yet: one record in the ring
// stands for g_span bytes of the mapping from l_data on (l_used is 0, so a
// walk that only counts l_used sees no bytes in it; cursors and the index
// make its records where they reach it). l_size is the size of the records
// it makes. Its records are made under the budget of the editor and for the
// buffer it was made for.
struct Gap : Line {
  Addr g_span = 0;
  Editor* g_ed = nullptr;
  Buffer* g_buffer = nullptr;
  uint64_t g_refused = 0;  // 1 + the command_serial of the last refusal; 0 for none
};

inline bool is_gap(const Line* chunk) { return chunk->l_kind == LK_GAP; }
// The bytes a gap still stands for (0 once all its records are made).
inline Addr gap_span(const Line* chunk) { return static_cast<const Gap*>(chunk)->g_span; }
// The bytes a record occupies in the buffer's addresses.
inline Addr line_span(const Line* chunk) { return is_gap(chunk) ? gap_span(chunk) : Addr{chunk->l_used}; }

// What the buffer's file was when it was last read or saved, so that a save
// and the file watch can tell when another program has changed it since.
struct OnDisk {
  bool known = false;       // read or saved under this name (else nothing is checked)
  bool exists = false;      // the name held a file then
  bool regular = false;     // a regular file: its size and time count too
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  int watch = -1;           // the machine's watch on the file, -1 for none
  bool changed = false;     // seen changed by another program: "!" on the mode line
};

struct Buffer {
  uint8_t b_type = 0;            // BT_FILE, BT_SAVE, BT_LIST, BT_HELP, BT_STRUCTURE
  Buffer* b_next = nullptr;      // next in buffer_list
  Line* b_curline = nullptr;     // saved cursor while no window shows the buffer
  uint16_t b_curoff = 0;
  uint8_t b_unitpos = 0;         // saved character index within the cursor's unit
  Line* b_markline = nullptr;    // saved mark; null for none
  uint16_t b_markoff = 0;
  Line* b_header = nullptr;      // header of the ring
  uint8_t b_windows = 0;         // windows showing this buffer
  uint8_t b_flags = 0;           // BF_*
  Addr b_filesize = 0;           // size of the file as last read or written
  std::string b_fname;           // file name, empty for none (kept whole)
  FileMapping* b_source = nullptr;  // the mapping its last whole read made, to see the file change
  OnDisk b_disk;                 // its file as last read or saved
  std::string b_bname;           // buffer name, at most 13 characters
  std::string b_title;           // a listing's mode line text in place of its names
  History* b_history = nullptr;  // undo history; null until its first change
  ChangedRanges b_changes;       // bytes changed since last read or saved, from the first byte
  uint64_t b_edits = 0;          // counts changes of its bytes (a window compared with it redraws)
};

struct Window {
  Window* w_next = nullptr;      // next in window_list (screen order)
  Buffer* w_buffer = nullptr;
  Line* w_topline = nullptr;     // first byte shown in the top row
  uint16_t w_topoff = 0;
  Line* w_curline = nullptr;     // cursor
  uint16_t w_curoff = 0;
  Line* w_markline = nullptr;    // mark; null for none
  uint16_t w_markoff = 0;
  int8_t w_unitpos = 0;          // character within the cursor's unit
  int16_t w_toprow = 0;          // screen row of the first text row
  int16_t w_rows = 0;            // text rows; the mode line follows them
  uint8_t w_flags = 0;           // WF_*
  int8_t w_shift = 0;            // byte shift, 0 .. r_unit - 1
  uint8_t w_swap = 0;            // byte order of words and double words
  const RowFormat* w_format = nullptr;
  uint16_t w_rowbytes = 0;       // bytes per row fixed by display-row-bytes; 0 fits the width
};

// What the windows were before the candidates of a completion borrowed one
// for the list buffer, to be put back when the reply ends.
struct ChoiceWindows {
  bool active = false;                            // a window is borrowed now
  std::vector<std::pair<Window*, Window>> windows;  // each window, top to bottom, with its record
  Window* current_window = nullptr;
  Buffer* current_buffer = nullptr;
  uint8_t list_type = 0;    // what the list buffer held
  bool list_shown = false;  // a window showed the list buffer
  int area = 0;             // the rows the windows shared
};

struct StoreState {
  Buffer* buffer_list = nullptr;     // owns the buffers; new ones at the head
  Window* window_list = nullptr;     // owns the windows, top to bottom
  Window* current_window = nullptr;
  Buffer* current_buffer = nullptr;
  // What data entry and movement edit in place of the current window (a
  // pattern being typed sets itself here); null: the current window.
  EditTarget* edit_target = nullptr;
  Buffer* list_buffer = nullptr;     // buffer list / help; not in buffer_list
  Buffer* structure_buffer = nullptr;  // the structure view's rows, made when first shown; not in buffer_list
  Buffer* save_buffer = nullptr;     // "save-buffer", kept last in buffer_list
  ChoiceWindows choice_windows;      // while a completion's candidates are listed
  // Who hears of every change the store core makes (registered by the
  // editor when it is made).
  std::vector<EditListener> edit_listeners;
  // A buffer the list shows changed size or went: the list is built again
  // once the command that did it has finished.
  bool list_stale = false;
  // Rows between the lowest mode line and the echo line (the values pane's):
  // the windows share the rest above the echo line.
  int16_t rows_below_windows = 0;

  // Typed data is inserted, else it overwrites; a size-locked buffer is
  // edited by overwriting, so locking one turns insert mode off.
  bool insert_mode = true;
  // Flags a command leaves for the next (this_flag becomes last_flag):
  // TF_KILL makes consecutive kills join in the save buffer.
  uint16_t last_flag = 0;
  uint16_t this_flag = 0;
  // Changing commands since the last save-all-buffers, and the count at
  // which auto-save (when on) saves every changed buffer.
  int16_t mod_count = 0;
  int16_t mod_limit = 500;
  int16_t auto_save_on = 0;

  uint16_t read_chunk_size = 4096;   // capacity of chunks made by file reads
  uint16_t insert_slack = 4096;      // spare capacity of chunks made by insert splits
  // Capacity of the chunks that a whole-file read makes over the file's
  // mapping (tests make it tiny to cross chunk ends everywhere).
  uint16_t mapped_chunk_size = 0xE000;
  // Whether whole-file reads of regular files map the file (tests turn it off
  // to run the same cases over chunks with bytes of their own).
  bool map_files = true;
  // Records a gap makes at once where a cursor or the index reaches it.
  uint16_t gap_build_records = 64;

  // Allocations left before line_alloc and the record constructors fail;
  // negative means no limit. Tests set it to reach the "cannot allocate" paths.
  long alloc_budget = -1;

  // Undo history: the command running (its changes form one group), whether
  // it is a typing command (its change may join the last typed one), whether
  // an undo or redo is being applied (nothing is recorded), and the limit on
  // the bytes of their own that a buffer's history keeps.
  uint64_t command_serial = 0;
  bool command_types = false;
  bool history_paused = false;
  size_t undo_limit = size_t{64} << 20;
};

}  // namespace zimb
