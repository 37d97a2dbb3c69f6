// The rows of the structure window made from a mapped tree: which fields show
// (an array or struct shows its fields only while open), the text of each row,
// and the field that holds a byte.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "defs.h"
#include "structure/structure_state.h"

namespace zimb {

// The rows shown of root: root itself open, below it every field of an open
// aggregate in order, each a level deeper, and after the elements walked so
// far of an open array that has more, its "more" row.
std::vector<ViewRow> structure_rows(const StructureField& root, const std::set<std::string>& open);

// A row's text: the field's address (base + its offset, in radix; ".b" when
// it starts inside a byte, b counted from the top bit), its size (bytes, or
// bits with "b"), '+' or '-' before a closed or open array or struct, the
// name indented two columns a level, and the value.
std::string structure_row_text(const ViewRow& row, Addr base, unsigned radix, const std::set<std::string>& open);

// A field's value as a row shows it: an integer in radix and, in another
// radix, in decimal too; a string, an enumeration and whatever a description
// prints for itself as the engine prints it; an offset with its unit; an
// array by its element count.
std::string structure_value_text(const StructureField& f, unsigned radix);

// The deepest field of the tree that holds the byte at `at` (counted from the
// mapped buffer's first byte), null when none does; and the deepest row.
const StructureField* field_holding(const StructureField& root, Addr at);
size_t row_holding(const std::vector<ViewRow>& rows, Addr at, size_t none);

// The path of a field as the user reads it ("shdr[5].sh_offset").
std::string field_path(const StructureField& f);

// The field's first byte and the byte after its last (counted as at is).
inline Addr field_first(const StructureField& f) { return f.bit_offset / 8; }
inline Addr field_end(const StructureField& f) { return (f.bit_offset + f.bit_size + 7) / 8; }

}  // namespace zimb
