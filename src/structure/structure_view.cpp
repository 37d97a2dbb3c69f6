// The structure window in step with the bytes. Every row of the structure
// buffer is one chunk of STRUCTURE_ROW bytes, so a row's number is its
// address over that and the cursor's row is found without a walk.
#include "structure/structure_view.h"

#include <algorithm>

#include "editor.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/edit_notice.h"
#include "store/line.h"
#include "store/position.h"
#include "store/progress.h"
#include "store/ring.h"
#include "store/window_cmds.h"
#include "structure/buffer_source.h"
#include "structure/structure_rows.h"

namespace zimb {

namespace {

constexpr Addr STRUCTURE_ROW = 128;  // the listing rows' width

Addr mapped_base(const Editor& ed) {
  const Buffer* b = ed.structure.mapped;
  return b != nullptr ? line_addr(b->b_header) : 0;
}

size_t cursor_row(const Window* w) { return static_cast<size_t>(cursor_addr(w) / STRUCTURE_ROW); }

// Puts w's cursor on row i (the last row when there are fewer).
void cursor_to_row(Window* w, size_t i, size_t rows) {
  if (rows == 0) return;
  i = std::min(i, rows - 1);
  Line* line = nullptr;
  uint16_t off = 0;
  line_at(w->w_buffer->b_header, static_cast<Addr>(i) * STRUCTURE_ROW, line, off);
  w->w_curline = line;
  w->w_curoff = 0;
  w->w_unitpos = 0;
  reframe(w);
  w->w_flags |= WF_MODE;
}

// The leaves of the tree (fields with no fields of their own walked) in
// order, as spans of the mapped buffer.
void collect_leaves(const StructureField& f, Addr base, std::vector<std::pair<Addr, Addr>>& spans) {
  if (f.children.empty()) {
    const Addr from = base + field_first(f), to = base + field_end(f);
    if (to > from && (spans.empty() || from >= spans.back().second)) spans.emplace_back(from, to);
    return;
  }
  for (const StructureField& child : f.children) collect_leaves(child, base, spans);
}

void shades_make(Editor& ed) {
  FieldShades& s = ed.screen.field_shades;
  s.spans.clear();
  s.marked = {};
  s.buffer = ed.structure.mapped;
  if (s.buffer != nullptr && ed.structure.broken.empty()) collect_leaves(ed.structure.root, mapped_base(ed), s.spans);
  ++s.made;
}

// The arrays walked further than their first batch are walked as far again
// after a new map, so scrolling never loses its place.
void rewalk(Editor& ed, StructureField& f) {
  StructureState& st = ed.structure;
  if (f.kind == FieldKind::ARRAY && st.open.count(f.lvalue) != 0) {
    auto walked = st.walked.find(f.lvalue);
    if (walked != st.walked.end() && walked->second > f.children.size()) {
      std::vector<StructureField> more;
      StructureError error;
      const uint64_t first = f.children.size();
      if (st.engine->elements(f.lvalue, first, walked->second - first, more, error)) {
        for (StructureField& e : more) f.children.push_back(std::move(e));
      }
    }
  }
  for (StructureField& child : f.children) rewalk(ed, child);
}

std::string title_text(Editor& ed, const StructureField* marked) {
  StructureState& st = ed.structure;
  if (st.mapped == nullptr) return "(nothing mapped)";
  std::string text = st.mapped->b_bname + ": " + st.type + " @ " + addr_text(mapped_base(ed) + st.at, structure_radix(ed));
  if (!st.broken.empty()) return text + "  The mapping no longer holds";
  if (marked != nullptr && marked != &st.root) text += "  " + field_path(*marked);
  return text;
}

void title_set(Editor& ed, const std::string& title) {
  Buffer* view = ed.store.structure_buffer;
  if (view == nullptr || view->b_title == title) return;
  view->b_title = title;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next)
    if (w->w_buffer == view) w->w_flags |= WF_MODE;
}

// The field of the tree that lvalue names; null when none does.
StructureField* field_named(StructureField& f, const std::string& lvalue) {
  if (f.lvalue == lvalue) return &f;
  for (StructureField& child : f.children) {
    // A field's lvalue starts with its parent's.
    if (lvalue.compare(0, child.lvalue.size(), child.lvalue) != 0) continue;
    if (StructureField* found = field_named(child, lvalue)) return found;
  }
  return nullptr;
}

// The mapped buffer is gone: the engine forgets it and the view says so.
void forget_mapping(Editor& ed) {
  StructureState& st = ed.structure;
  if (st.engine != nullptr) st.engine->unmap();
  st.source.reset();
  st.root = StructureField{};
  st.open.clear();
  st.walked.clear();
  st.rows.clear();
  st.stale = false;
  ed.screen.field_shades = FieldShades{nullptr, {}, ed.screen.field_shades.made + 1, {}};
  (void)structure_rows_write(ed, "");  // a row that cannot be had leaves the view empty
  title_set(ed, "(the buffer mapped is gone)");
}

}  // namespace

unsigned structure_radix(Editor& ed) {
  const Window* w = mapped_window(ed);
  return w != nullptr ? type_radix(w->w_format->r_type) : 16;
}

Window* structure_window(Editor& ed) {
  const Buffer* view = ed.store.structure_buffer;
  if (view == nullptr || view->b_windows == 0) return nullptr;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next)
    if (w->w_buffer == view) return w;
  return nullptr;
}

Window* mapped_window(Editor& ed) {
  const Buffer* b = ed.structure.mapped;
  if (b == nullptr || b->b_windows == 0) return nullptr;
  if (ed.store.current_window->w_buffer == b) return ed.store.current_window;
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next)
    if (w->w_buffer == b) return w;
  return nullptr;
}

void structure_to_bytes(Editor& ed) {
  Window* w = mapped_window(ed);
  if (w == nullptr) return;
  ed.store.current_window = w;
  ed.store.current_buffer = w->w_buffer;
}

const ViewRow* structure_row_at_cursor(Editor& ed) {
  const Window* w = structure_window(ed);
  if (ed.store.current_window->w_buffer == ed.store.structure_buffer) w = ed.store.current_window;
  if (w == nullptr) return nullptr;
  const size_t i = cursor_row(w);
  return i < ed.structure.rows.size() ? &ed.structure.rows[i] : nullptr;
}

bool structure_remap(Editor& ed) {
  StructureState& st = ed.structure;
  st.stale = false;
  if (st.mapped == nullptr || st.engine == nullptr) return false;
  if (st.source == nullptr) st.source = std::make_unique<BufferSource>(ed, st.mapped);
  auto* source = static_cast<BufferSource*>(st.source.get());
  Progress progress(ed, false);
  source->listen(&progress);
  StructureField root;
  StructureError error;
  const bool mapped = st.engine->map(*source, st.type, st.at * 8, st.order, STRUCTURE_ELEMENT_BATCH, root, error);
  const bool stopped = source->stopped();
  source->listen(nullptr);
  if (!mapped) {
    // Kept without its "ERROR: ": the view says it in a sentence of its own.
    const std::string lead = "ERROR: ";
    st.broken = stopped ? "Mapping stopped" : error.message;
    if (st.broken.compare(0, lead.size(), lead) == 0) st.broken.erase(0, lead.size());
    return false;
  }
  st.root = std::move(root);
  st.broken.clear();
  rewalk(ed, st.root);
  return true;
}

Result structure_rows_write(Editor& ed, const std::string& keep_lvalue) {
  StoreState& store = ed.store;
  StructureState& st = ed.structure;
  if (store.structure_buffer == nullptr) {
    Buffer* b = buffer_create(ed, "");
    if (b == nullptr) return FALSE;
    b->b_type = BT_STRUCTURE;
    b->b_flags = BF_READONLY;
    store.structure_buffer = b;
  }
  Buffer* view = store.structure_buffer;
  // The row numbers each window had: the buffer is emptied and made again.
  std::vector<std::pair<Window*, std::pair<size_t, size_t>>> places;
  for (Window* w = store.window_list; w != nullptr; w = w->w_next)
    if (w->w_buffer == view) places.push_back({w, {cursor_row(w), static_cast<size_t>(line_addr(w->w_topline) / STRUCTURE_ROW)}});
  if (buffer_clear(ed, view) != TRUE) return FALSE;
  view->b_flags = BF_READONLY;
  view->b_type = BT_STRUCTURE;
  st.rows.clear();
  Result made = TRUE;
  if (st.mapped != nullptr && st.broken.empty()) {
    st.rows = structure_rows(st.root, st.open);
    const unsigned radix = structure_radix(ed);
    const Addr base = mapped_base(ed);
    for (const ViewRow& row : st.rows) {
      if (listing_addrow(ed, view, structure_row_text(row, base, radix, st.open)) != TRUE) {
        made = FALSE;
        break;
      }
    }
  } else if (st.mapped != nullptr) {
    made = listing_addrow(ed, view, "The mapping no longer holds: " + st.broken);
  }
  const size_t shown = static_cast<size_t>(buffer_end(view) / STRUCTURE_ROW);
  st.rows.resize(std::min(st.rows.size(), shown));
  size_t keep = st.rows.size();
  for (size_t i = 0; i < st.rows.size() && !keep_lvalue.empty(); ++i)
    if (!st.rows[i].more && st.rows[i].field->lvalue == keep_lvalue) keep = i;
  for (auto& [w, rows] : places) {
    Line* top = nullptr;
    uint16_t off = 0;
    line_at(view->b_header, static_cast<Addr>(std::min(rows.second, shown == 0 ? 0 : shown - 1)) * STRUCTURE_ROW, top, off);
    w->w_topline = top;
    w->w_topoff = 0;
    cursor_to_row(w, keep < st.rows.size() ? keep : rows.first, shown);
    w->w_flags |= WF_HARD | WF_MODE;
  }
  shades_make(ed);
  st.synced_row = ~size_t{0};
  st.synced_byte = ~Addr{0};
  return made;
}

Result structure_show(Editor& ed) {
  StoreState& store = ed.store;
  Buffer* view = store.structure_buffer;
  if (view == nullptr) return FALSE;
  Window* w = structure_window(ed);
  if (w == nullptr) {
    w = window_popup(ed);
    if (w == nullptr) return FALSE;
    (void)window_leave_buffer(w);  // the buffer left keeps the window's place when no other shows it
    w->w_buffer = view;
    ++view->b_windows;
    w->w_topline = w->w_curline = view->b_header->l_next;
    w->w_topoff = w->w_curoff = 0;
    w->w_unitpos = 0;
    w->w_markline = nullptr;
    w->w_shift = 0;
    w->w_swap = 0;
    w->w_format = format_text();
  }
  w->w_flags |= WF_HARD | WF_MODE;
  store.current_window = w;
  store.current_buffer = view;
  return TRUE;
}

void structure_note_edit(Editor& ed, const EditNotice& notice) {
  StructureState& st = ed.structure;
  if (notice.buffer == nullptr || notice.buffer != st.mapped) return;
  if (notice.kind == EditKind::FREED) {
    st.mapped = nullptr;  // the view forgets it after the command
    st.stale = true;
  } else if (notice.kind == EditKind::INSERTED || notice.kind == EditKind::DELETED ||
             notice.kind == EditKind::REPLACED) {
    st.stale = true;
  }
}

void structure_follow(Editor& ed) {
  StructureState& st = ed.structure;
  if (ed.store.structure_buffer == nullptr) return;
  if (st.mapped == nullptr) {
    if (st.source != nullptr) forget_mapping(ed);
    return;
  }
  if (st.stale) {
    const ViewRow* row = structure_row_at_cursor(ed);
    const std::string keep = row != nullptr && !row->more ? row->field->lvalue : std::string();
    (void)structure_remap(ed);                // broken says why when it no longer holds
    (void)structure_rows_write(ed, keep);     // a row that cannot be had leaves the view short
  }
  Window* sw = structure_window(ed);
  FieldShades& shades = ed.screen.field_shades;
  if (sw == nullptr) {
    // The fields are coloured only while the view is on the screen.
    if (shades.buffer != nullptr) shades = FieldShades{nullptr, {}, shades.made + 1, {}};
    return;
  }
  if (shades.buffer == nullptr && st.broken.empty()) shades_make(ed);
  if (st.rows.empty()) {
    shades.marked = {};
    title_set(ed, title_text(ed, nullptr));
    return;
  }
  Window* bw = mapped_window(ed);
  Window* cw = ed.store.current_window;
  const Addr base = mapped_base(ed);
  const StructureField* marked = nullptr;
  if (cw == sw) {
    size_t i = cursor_row(sw);
    if (i >= st.rows.size()) {  // the end of the buffer is the last row's
      i = st.rows.size() - 1;
      cursor_to_row(sw, i, st.rows.size());
    }
    if (st.rows[i].more && i != st.synced_row) {
      // The cursor reached the end of the elements walked: the next ones.
      StructureField* array = field_named(st.root, st.rows[i].field->lvalue);
      std::vector<StructureField> more;
      StructureError error;
      const uint64_t first = array != nullptr ? array->children.size() : 0;
      if (array != nullptr && st.engine->elements(array->lvalue, first, STRUCTURE_ELEMENT_BATCH, more, error)) {
        for (StructureField& e : more) array->children.push_back(std::move(e));
        st.walked[array->lvalue] = array->children.size();
        (void)structure_rows_write(ed, "");  // the cursor keeps its row number, now the first new element
      }
    }
    i = std::min(cursor_row(sw), st.rows.size() - 1);
    const ViewRow& row = st.rows[i];
    marked = row.field;
    if (i != st.synced_row && bw != nullptr && !row.more) {
      (void)movepos(bw, static_cast<int64_t>(base + field_first(*row.field)), POS_CURSOR, Move::TO, Fit::EXACT);
      bw->w_unitpos = 0;
      reframe(bw);
      bw->w_flags |= WF_MODE;
    }
    st.synced_row = i;
    if (bw != nullptr) st.synced_byte = cursor_addr(bw) - base;
  } else if (cw->w_buffer == st.mapped) {
    const Addr at = cursor_addr(cw) - base;
    marked = field_holding(st.root, at);
    if (at != st.synced_byte) {
      const size_t i = row_holding(st.rows, at, st.rows.size());
      if (i < st.rows.size()) cursor_to_row(sw, i, st.rows.size());
      st.synced_byte = at;
      st.synced_row = cursor_row(sw);
    }
  } else {
    const size_t i = std::min(cursor_row(sw), st.rows.size() - 1);
    marked = st.rows[i].field;
  }
  ShownSpan span;
  if (marked != nullptr && marked != &st.root && st.broken.empty())
    span = ShownSpan{st.mapped, base + field_first(*marked), field_end(*marked) - field_first(*marked)};
  shades.marked = span;
  title_set(ed, title_text(ed, marked));
}

}  // namespace zimb
