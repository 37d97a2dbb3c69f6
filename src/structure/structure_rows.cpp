// Rows of the structure window. The tree is walked in its own order, which
// is the order of the fields in the bytes.
#include "structure/structure_rows.h"

#include <cinttypes>
#include <cstdio>

#include "row_format.h"

namespace zimb {

namespace {

constexpr size_t ADDRESS_WIDTH = 8;
constexpr size_t NAME_WIDTH = 24;  // names are padded to here (with their indent), so values line up

bool is_aggregate(const StructureField& f) { return f.kind == FieldKind::ARRAY || f.kind == FieldKind::STRUCT; }

void add_rows(const StructureField& f, int depth, const std::set<std::string>& open, std::vector<ViewRow>& rows) {
  rows.push_back(ViewRow{&f, depth, false});
  if (!is_aggregate(f) || (depth > 0 && open.count(f.lvalue) == 0)) return;
  for (const StructureField& child : f.children) add_rows(child, depth + 1, open, rows);
  if (f.kind == FieldKind::ARRAY && f.children.size() < f.element_count) rows.push_back(ViewRow{&f, depth + 1, true});
}

// The value's bits as a signed number, when the field is signed.
int64_t as_signed(const StructureField& f, uint64_t bits) {
  const uint64_t width = f.kind == FieldKind::OFFSET ? 64 : f.bit_size;
  if (width == 0 || width >= 64) return static_cast<int64_t>(bits);
  const uint64_t sign = uint64_t{1} << (width - 1);
  return static_cast<int64_t>((bits ^ sign) - sign);
}

std::string decimal(const StructureField& f) {
  char text[32];
  if (f.is_signed) std::snprintf(text, sizeof text, "%" PRId64, as_signed(f, f.bits));
  else std::snprintf(text, sizeof text, "%" PRIu64, f.bits);
  return text;
}

// An integer's bits in radix; a negative signed one as a minus and its size.
std::string in_radix(const StructureField& f, unsigned radix) {
  if (radix == 10) return decimal(f);
  const int64_t v = as_signed(f, f.bits);
  // (Appended, not "-" + text: that trips a false -Wrestrict in GCC 12.)
  if (f.is_signed && v < 0) return std::string(1, '-').append(addr_text(static_cast<Addr>(0) - static_cast<Addr>(v), radix));
  return addr_text(f.bits, radix);
}

std::string unit_text(uint64_t unit_bits) {
  if (unit_bits == 8) return "B";
  if (unit_bits == 1) return "b";
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, unit_bits);
  return text;
}

std::string size_text(uint64_t bits) {
  char text[24];
  if (bits % 8 == 0) std::snprintf(text, sizeof text, "%" PRIu64, bits / 8);
  else std::snprintf(text, sizeof text, "%" PRIu64 "b", bits);
  return text;
}

}  // namespace

std::vector<ViewRow> structure_rows(const StructureField& root, const std::set<std::string>& open) {
  std::vector<ViewRow> rows;
  add_rows(root, 0, open, rows);
  return rows;
}

std::string structure_value_text(const StructureField& f, unsigned radix) {
  switch (f.kind) {
    case FieldKind::INTEGER: {
      std::string text = in_radix(f, radix);
      if (radix != 10) text += " (" + decimal(f) + ")";
      return text;
    }
    case FieldKind::OFFSET: return in_radix(f, radix) + "#" + unit_text(f.unit_bits);
    case FieldKind::ARRAY: {
      char text[48];
      std::snprintf(text, sizeof text, "[%" PRIu64 " element%s]", f.element_count, f.element_count == 1 ? "" : "s");
      return text;
    }
    case FieldKind::STRUCT: return f.printed.empty() ? f.type_name : f.printed;
    case FieldKind::STRING:
    case FieldKind::OTHER: return f.printed;
  }
  return f.printed;
}

std::string structure_row_text(const ViewRow& row, Addr base, unsigned radix, const std::set<std::string>& open) {
  const StructureField& f = *row.field;
  std::string indent(static_cast<size_t>(row.depth) * 2, ' ');
  if (row.more) {
    char text[64];
    std::snprintf(text, sizeof text, "... %" PRIu64 " more elements", f.element_count - f.children.size());
    return std::string(ADDRESS_WIDTH + 6, ' ') + indent + text;
  }
  std::string text = addr_text(base + field_first(f), radix, ADDRESS_WIDTH, '0');
  text += f.bit_offset % 8 != 0 ? std::string(1, '.').append(std::to_string(f.bit_offset % 8)) : std::string("  ");
  std::string size = size_text(f.bit_size);
  if (size.size() < 4) size.insert(0, 4 - size.size(), ' ');
  text += size + ' ';
  const bool aggregate = is_aggregate(f);
  const bool opened = row.depth == 0 || open.count(f.lvalue) != 0;
  text += indent;
  text += aggregate ? (opened ? '-' : '+') : ' ';
  text += row.depth == 0 ? f.type_name : f.name.empty() ? std::string("(anonymous)") : f.name;
  const size_t value_column = ADDRESS_WIDTH + 7 + NAME_WIDTH;
  text += ' ';
  if (text.size() < value_column) text.resize(value_column, ' ');
  if (row.depth == 0 && f.kind == FieldKind::STRUCT && f.printed.empty()) return text;
  text += structure_value_text(f, radix);
  return text;
}

const StructureField* field_holding(const StructureField& root, Addr at) {
  if (at < field_first(root) || at >= field_end(root)) return nullptr;
  const StructureField* in = &root;
  for (;;) {
    const StructureField* deeper = nullptr;
    for (const StructureField& child : in->children) {
      if (at >= field_first(child) && at < field_end(child)) {
        deeper = &child;
        break;
      }
    }
    if (deeper == nullptr) return in;
    in = deeper;
  }
}

size_t row_holding(const std::vector<ViewRow>& rows, Addr at, size_t none) {
  size_t best = none;
  int depth = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ViewRow& r = rows[i];
    if (r.more || at < field_first(*r.field) || at >= field_end(*r.field)) continue;
    if (r.depth > depth) {
      best = i;
      depth = r.depth;
    }
  }
  return best;
}

std::string field_path(const StructureField& f) {
  std::string path = f.lvalue;
  if (!path.empty() && path[0] == '.') path.erase(0, 1);
  return path;
}

}  // namespace zimb
