// The structure layer's state: what it knows of the formats and, once the
// user asks for a structure, the engine and what it shows.
#pragma once
#include <vector>

#include "structure/format_table.h"

namespace zimb {

struct StructureState {
  // Recognition of formats as files are read: the user's own entries, read
  // from their description directory at the first file read.
  bool user_formats_read = false;
  std::vector<FormatEntry> user_formats;
};

}  // namespace zimb
