// The structure view's commands. They work on the field under the structure
// window's cursor, or, from a byte window on the mapped buffer, on the field
// that holds the byte cursor.
#include "structure/structure_cmds.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/line.h"
#include "store/position.h"
#include "store/ring.h"
#include "structure/buffer_source.h"
#include "structure/descriptions.h"
#include "structure/format_recognise.h"
#include "structure/structure_rows.h"
#include "structure/structure_view.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr int TYPE_REPLY_SIZE = 80;
constexpr int VALUE_REPLY_SIZE = 80;
constexpr const char* MSG_NO_FIELD = "ERROR: No field here";

// The buffer whose bytes a structure is mapped on: the current one, or the
// one mapped when the structure window is current. Null after a message for
// a listing.
Buffer* bytes_buffer(Editor& ed) {
  Buffer* b = ed.store.current_buffer;
  if (b == ed.store.structure_buffer && ed.structure.mapped != nullptr) return ed.structure.mapped;
  if (is_listing(ed, b) || b->b_type == BT_SAVE) {
    echo_message(ed, "ERROR: No bytes to map here");
    return nullptr;
  }
  return b;
}

// The field the command works on: the structure row's, or the one holding
// the byte cursor. Null after a message.
const StructureField* field_here(Editor& ed) {
  StructureState& st = ed.structure;
  if (st.mapped == nullptr || !st.broken.empty() || st.rows.empty()) {
    echo_message(ed, st.mapped == nullptr ? "ERROR: No structure is mapped" : "ERROR: The mapping no longer holds");
    return nullptr;
  }
  const Window* w = ed.store.current_window;
  const StructureField* f = nullptr;
  if (w->w_buffer == ed.store.structure_buffer) {
    const ViewRow* row = structure_row_at_cursor(ed);
    if (row != nullptr && !row->more) f = row->field;
  } else if (w->w_buffer == st.mapped) {
    f = field_holding(st.root, cursor_addr(w) - line_addr(st.mapped->b_header));
  }
  if (f == nullptr) echo_message(ed, MSG_NO_FIELD);
  return f;
}

bool type_known(Editor& ed, const std::string& type) {
  const std::vector<std::string> types = ed.structure.engine->struct_types();
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Asks "Type: " with completion over the loaded struct types (the format
// recognised in the buffer loaded first); an empty reply takes that format.
// A type no loaded description declares has every known format's
// description loaded before it is mapped. FALSE after a message when there
// is no format, the reply's result when it is not answered.
Result ask_type(Editor& ed, Buffer* b, std::string& type, Addr& at, ByteOrder& order, bool& recognised) {
  const FormatEntry* format = format_recognise(ed, b);
  if (format != nullptr) (void)structure_load_module(ed, format->module);  // a failure is named below when asked for
  std::vector<std::string> types = ed.structure.engine->struct_types();
  std::vector<const char*> names;
  for (const std::string& t : types) names.push_back(t.c_str());
  char reply[TYPE_REPLY_SIZE] = {};
  const Result asked = echo_read_choice(ed, "Type: ", reply, TYPE_REPLY_SIZE, EF_COMPLETE, names);
  if (asked == ABORT) return ABORT;
  recognised = asked != TRUE;
  if (!recognised) {
    type = reply;
    if (!type_known(ed, type)) structure_load_known(ed);
    return TRUE;
  }
  if (format == nullptr) {
    echo_message(ed, "ERROR: No format recognised here: name a type");
    return FALSE;
  }
  const auto broken = ed.structure.broken_modules.find(format->module);
  if (broken != ed.structure.broken_modules.end()) {
    echo_message(ed, (format->name + ": its description does not load: " + broken->second).c_str());
    return FALSE;
  }
  type = format->type;
  at = format->at;
  order = format->order;
  return TRUE;
}

// Asks "At: " for an address in the window's radix (counted as the window
// counts them); an empty reply takes the cursor. FALSE after a message for a
// reply that is not an address of the buffer.
Result ask_at(Editor& ed, Buffer* b, Addr& at) {
  // From the structure window the addresses are those of the window on the bytes.
  const Window* w = ed.store.current_window->w_buffer == b ? ed.store.current_window : mapped_window(ed);
  const Addr base = line_addr(b->b_header);
  char reply[TYPE_REPLY_SIZE] = {};
  const Result asked = echo_reply(ed, "At: ", reply, TYPE_REPLY_SIZE);
  if (asked == ABORT) return ABORT;
  if (asked != TRUE) {
    at = w != nullptr && w->w_buffer == b ? cursor_addr(w) - base : 0;
    return TRUE;
  }
  size_t pos = 0;
  Addr value = 0;
  bool negative = false;
  const unsigned radix = w != nullptr && w->w_buffer == b ? type_radix(w->w_format->r_type) : 16;
  while (reply[pos] == ' ') ++pos;
  if (!scan_addr(reply, pos, radix, value, negative) || negative || reply[pos] != '\0' || value < base ||
      value > buffer_end(b)) {
    echo_message(ed, "ERROR: Bad address");
    return FALSE;
  }
  at = value - base;
  return TRUE;
}

// A value typed as a plain number in the radix (an optional minus and the
// radix's digits, nothing else) in decimal, as the engine reads numbers;
// anything else is passed as typed, for the engine to read as a literal.
std::string value_literal(const std::string& typed, unsigned radix, const StructureField& f) {
  const size_t first = typed.find_first_not_of(' ');
  const size_t last = typed.find_last_not_of(' ');
  std::string text = first == std::string::npos ? std::string() : typed.substr(first, last - first + 1);
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  bool plain = !digits.empty() && digits.size() <= 22;
  for (const char c : digits) {
    const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                                                                 : 99;
    plain = plain && d < static_cast<int>(radix);
  }
  if (plain) {
    size_t pos = 0;
    Addr value = 0;
    bool minus = false;
    if (scan_addr(text, pos, radix, value, minus)) {
      text = std::string(negative ? "-" : "").append(std::to_string(value));  // (not "-" + ...: a false -Wrestrict)
      if (value > INT32_MAX) text += negative ? "L" : "UL";
    }
  }
  if (f.kind == FieldKind::OFFSET && text.find('#') == std::string::npos) {
    if (f.unit_bits == 8) text += "#B";
    else if (f.unit_bits == 1) text += "#b";
  }
  return text;
}

}  // namespace

// Maps a type at an address of the current buffer and shows its fields in
// the structure window, which becomes current. FALSE after a message when the
// engine cannot be had, a question is not answered or the type does not map
// there; the view keeps what it showed.
Result structure_map(Editor& ed, int16_t, int64_t, KeyCode) {
  Buffer* b = bytes_buffer(ed);
  if (b == nullptr) return FALSE;
  if (structure_ready(ed) != TRUE) return FALSE;
  StructureState& st = ed.structure;
  std::string type;
  Addr at = 0;
  ByteOrder order = ByteOrder::LITTLE;
  bool recognised = false;
  Result asked = ask_type(ed, b, type, at, order, recognised);
  if (asked != TRUE) return asked;
  if (!recognised && (asked = ask_at(ed, b, at)) != TRUE) return asked;

  // The old mapping is kept to go back to when the new one does not hold.
  const Buffer* was_mapped = st.mapped;
  std::unique_ptr<StructureSource> was_source = std::move(st.source);
  const std::string was_type = st.type;
  const Addr was_at = st.at;
  const ByteOrder was_order = st.order;
  st.mapped = b;
  st.type = type;
  st.at = at;
  st.order = order;
  st.source = std::make_unique<BufferSource>(ed, b);
  if (!structure_remap(ed)) {
    const std::string why = st.broken;
    st.mapped = const_cast<Buffer*>(was_mapped);
    st.type = was_type;
    st.at = was_at;
    st.order = was_order;
    st.source = std::move(was_source);
    if (st.mapped != nullptr) {
      (void)structure_remap(ed);           // what was shown holds as it did
      (void)structure_rows_write(ed, "");  // its rows on the tree made again, each cursor on its row
    }
    echo_message(ed, ("ERROR: " + why).c_str());  // broken holds the engine's message without its lead
    return FALSE;
  }
  if (was_mapped != b || was_type != type || was_at != at) {
    st.open.clear();
    st.walked.clear();
  }
  if (structure_rows_write(ed, "") != TRUE || structure_show(ed) != TRUE) return FALSE;
  structure_follow(ed);
  echo_message(ed, "");
  return TRUE;
}

// Return in the structure window: opens or closes the array or struct on the
// cursor's row.
Result structure_toggle(Editor& ed, int16_t, int64_t, KeyCode) {
  StructureState& st = ed.structure;
  if (ed.store.current_buffer != ed.store.structure_buffer || st.rows.empty()) {
    echo_message(ed, "ERROR: Not in the structure window");
    return FALSE;
  }
  const ViewRow* row = structure_row_at_cursor(ed);
  if (row == nullptr || row->more || row->depth == 0 ||
      (row->field->kind != FieldKind::ARRAY && row->field->kind != FieldKind::STRUCT)) {
    echo_message(ed, "ERROR: Not an array or struct");
    return FALSE;
  }
  const std::string lvalue = row->field->lvalue;
  if (st.open.count(lvalue) != 0) st.open.erase(lvalue);
  else st.open.insert(lvalue);
  return structure_rows_write(ed, lvalue);
}

// Moves the byte cursor to the address an offset or integer field holds
// (counted from the mapped buffer's first byte); the byte window becomes
// current. FALSE after a message when it is past the end.
Result structure_follow_offset(Editor& ed, int16_t, int64_t, KeyCode) {
  const StructureField* f = field_here(ed);
  if (f == nullptr) return FALSE;
  if (f->kind != FieldKind::OFFSET && f->kind != FieldKind::INTEGER) {
    echo_message(ed, "ERROR: Not an offset");
    return FALSE;
  }
  StructureState& st = ed.structure;
  const unsigned __int128 bits =
      static_cast<unsigned __int128>(f->bits) * (f->kind == FieldKind::OFFSET ? f->unit_bits : 8);
  const Addr size = buffer_end(st.mapped) - line_addr(st.mapped->b_header);
  if ((f->is_signed && static_cast<int64_t>(f->bits) < 0) || bits / 8 > size) {
    echo_message(ed, "ERROR: That is past the end");
    return FALSE;
  }
  Window* w = mapped_window(ed);
  if (w == nullptr) {
    echo_message(ed, "ERROR: No window shows the bytes");
    return FALSE;
  }
  (void)movepos(w, static_cast<int64_t>(line_addr(st.mapped->b_header) + static_cast<Addr>(bits / 8)), POS_CURSOR,
                Move::TO, Fit::EXACT);
  w->w_unitpos = 0;
  reframe(w);
  w->w_flags |= WF_MODE;
  ed.store.current_window = w;
  ed.store.current_buffer = w->w_buffer;
  return TRUE;
}

// Asks "Value for NAME: " and writes it into the field through its
// description, so its constraints hold; the bytes change as one undo step.
// FALSE after a message in a read-only buffer, for a field that is no
// number, string or offset, and for a value the description refuses (no
// byte changed).
Result structure_set_field(Editor& ed, int16_t, int64_t, KeyCode) {
  const StructureField* f = field_here(ed);
  if (f == nullptr) return FALSE;
  StructureState& st = ed.structure;
  if ((st.mapped->b_flags & BF_READONLY) != 0) {
    echo_message(ed, "ERROR: Buffer can not be modified");
    return FALSE;
  }
  if (f->kind != FieldKind::INTEGER && f->kind != FieldKind::STRING && f->kind != FieldKind::OFFSET) {
    echo_message(ed, "ERROR: Not a value to set");
    return FALSE;
  }
  const std::string lvalue = f->lvalue;
  const StructureField field = *f;  // the tree is made again once the bytes change
  char reply[VALUE_REPLY_SIZE] = {};
  const std::string prompt = "Value for " + (field.name.empty() ? field_path(field) : field.name) + ": ";
  const Result asked = echo_reply(ed, prompt.c_str(), reply, VALUE_REPLY_SIZE);
  if (asked != TRUE) return asked;
  const Window* w = mapped_window(ed);
  const std::string literal = value_literal(reply, w != nullptr ? type_radix(w->w_format->r_type) : 16, field);
  auto* source = static_cast<BufferSource*>(st.source.get());
  StructureError error;
  source->listen(nullptr);
  if (!st.engine->assign(lvalue, literal, error)) {
    structure_error_show(ed, error);
    return FALSE;
  }
  echo_message(ed, "");
  return TRUE;
}

}  // namespace zimb
