// The structure layer's state: what it knows of the formats and, once the
// user asks for a structure, the engine, what is mapped where, the tree of
// fields as last mapped, and the rows the structure window shows of it.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "defs.h"
#include "structure/format_table.h"
#include "structure/structure_engine.h"

namespace zimb {

struct Buffer;

// A row of the structure window: a field of the tree, or the row after the
// elements of an array walked so far that walks the next ones.
struct ViewRow {
  const StructureField* field = nullptr;
  int depth = 0;
  bool more = false;  // the "more elements" row of field (an array)
};

struct StructureState {
  // Recognition of formats as files are read: the user's own entries, read
  // from their description directory at the first file read.
  bool user_formats_read = false;
  std::vector<FormatEntry> user_formats;
  // The mapping's bytes: the mapped buffer through the store (declared
  // before the engine, so the engine, which reads through it, goes first).
  std::unique_ptr<StructureSource> source;
  std::unique_ptr<StructureEngine> engine;  // null until the view is first used
  bool descriptions_loaded = false;         // the user's descriptions compiled
  std::set<std::string> modules_tried;      // known formats' descriptions compiled (or tried)
  std::map<std::string, std::string> broken_modules;  // of those, the ones that did not compile: why
  Buffer* mapped = nullptr;                 // whose bytes are mapped; null when nothing is
  std::string type;                         // the type mapped
  Addr at = 0;                              // its first byte, counted from the buffer's first
  ByteOrder order = ByteOrder::LITTLE;
  StructureField root;                      // the tree as last mapped
  std::string broken;                       // why the mapping no longer holds; empty while it does
  std::set<std::string> open;               // lvalues of the arrays and structs shown open
  std::map<std::string, uint64_t> walked;   // arrays walked past their first batch: how far
  std::vector<ViewRow> rows;                // row i of the structure buffer shows rows[i]
  bool stale = false;                       // the mapped buffer changed since the last map
  // Where the two cursors stood when the view last followed them.
  Addr synced_byte = ~Addr{0};
  size_t synced_row = ~size_t{0};
  const Buffer* synced_buffer = nullptr;
};

}  // namespace zimb
