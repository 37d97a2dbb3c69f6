// Colouring the rows of a window. A byte's colour is the highest of what
// applies to it; its columns come from the window's format alone: the digits
// of its unit (a byte's own digit group in a hexadecimal or binary unit, the
// whole unit in octal and decimal), and the side character of HEX bytes.
#include "display/row_colors.h"

#include <algorithm>

#include "display/row_text.h"
#include "editor.h"
#include "row_format.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "store/position.h"
#include "store/ring.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

bool is_background(uint8_t c) {
  return c == CELL_DIFFERENT || c == CELL_REGION || c == CELL_MATCH || c == CELL_FIELD_A || c == CELL_FIELD_B ||
         c == CELL_FIELD_MARKED;
}

// The region of w as a span of its buffer; none without a mark.
ShownSpan region_of(const Window* w) {
  if (w->w_markline == nullptr) return {};
  const Addr cursor = cursor_addr(w);
  const Addr mark = line_addr(w->w_markline) + w->w_markoff;
  if (cursor == mark) return {};
  return ShownSpan{w->w_buffer, std::min(cursor, mark), cursor < mark ? mark - cursor : cursor - mark};
}

// The match, when it is in w's buffer.
ShownSpan match_on(const Editor& ed, const Window* w) {
  const ShownSpan& m = ed.screen.search_match;
  if (m.buffer != w->w_buffer || m.len == 0) return {};
  return m;
}

// The marked field, when it is in w's buffer.
ShownSpan marked_on(const Editor& ed, const Window* w) {
  const FieldShades& s = ed.screen.field_shades;
  if (s.buffer != w->w_buffer || s.marked.len == 0) return {};
  return s.marked;
}

// Raises the bytes of the row (which starts at `at`) in [from, to) to colour c.
void paint(std::vector<uint8_t>& role, Addr at, Addr from, Addr to, uint8_t c) {
  const Addr end = at + role.size();
  for (Addr a = std::max(from, at); a < std::min(to, end); ++a) {
    uint8_t& r = role[static_cast<size_t>(a - at)];
    r = std::max(r, c);
  }
}

void fill(uint8_t* colors, int cols, int first, int end, uint8_t c) {
  for (int i = std::max(first, 0); i < std::min(end, cols); ++i) colors[i] = c;
}

// The columns [first, end) of byte i's digits in a row of format r.
std::pair<int, int> unit_columns(const RowFormat* r, uint8_t swap, int i) {
  if (r->r_type == RT_ASCII || r->r_type == RT_EBCDIC) return {r->r_columns[0] + i, r->r_columns[0] + i + 1};
  const int k = i / r->r_unit;
  const int j = i % r->r_unit;
  const int start = r->r_columns[k];
  if (r->r_unit > 1 && (r->r_type == RT_HEX || r->r_type == RT_BINARY)) {
    const int digits = r->r_chars / r->r_unit;  // a byte's digits are a group of their own
    const int group = swap != 0 ? r->r_unit - 1 - j : j;
    return {start + group * digits, start + (group + 1) * digits};
  }
  return {start, start + r->r_chars};
}

// Raises the bytes of the row (n of them, from `shown`) that differ from the
// bytes of the other compared window at the pair's distance; a byte with
// nothing across (before the other buffer's first byte or past its end)
// differs too.
void paint_differences(const Editor& ed, const Window* w, const RowBytes& shown, int n, std::vector<uint8_t>& role) {
  const WindowPair& p = ed.screen.compared;
  if (!p.holds(w)) return;
  Buffer* other = p.other(w)->w_buffer;
  const int64_t from = p.across(w, shown.at);
  const int64_t lo = std::max(from, static_cast<int64_t>(line_addr(other->b_header)));
  const int64_t hi = std::min(from + n, static_cast<int64_t>(buffer_end(other)));
  std::vector<uint8_t> across(static_cast<size_t>(n));
  if (lo < hi) {
    ConstByteCursor c{nullptr, 0};
    Line* line = nullptr;
    line_at(other->b_header, static_cast<Addr>(lo), line, c.off);
    c.line = line;
    c.read(across.data() + (lo - from), static_cast<uint32_t>(hi - lo));
  }
  for (int i = 0; i < n; ++i) {
    const int64_t a = from + i;
    const auto k = static_cast<size_t>(i);
    if (a < lo || a >= hi || across[k] != shown.bytes[k]) role[k] = std::max<uint8_t>(role[k], CELL_DIFFERENT);
  }
}

// Raises the bytes of the row that lie in a field of the mapped structure to
// the field's shade.
void paint_fields(const Editor& ed, const Window* w, Addr at, std::vector<uint8_t>& role) {
  const FieldShades& s = ed.screen.field_shades;
  if (s.buffer != w->w_buffer || s.spans.empty()) return;
  const Addr end = at + role.size();
  // The first field that ends after the row's first byte.
  auto it = std::upper_bound(s.spans.begin(), s.spans.end(), at,
                             [](Addr a, const std::pair<Addr, Addr>& span) { return a < span.second; });
  for (; it != s.spans.end() && it->first < end; ++it) {
    const bool first_shade = (it - s.spans.begin()) % 2 == 0;
    paint(role, at, it->first, it->second, first_shade ? CELL_FIELD_A : CELL_FIELD_B);
  }
}

// How often the buffer of the window compared with w changed, or 0.
uint64_t edits_across(const Editor& ed, const Window* w) {
  const WindowPair& p = ed.screen.compared;
  return p.holds(w) ? p.other(w)->w_buffer->b_edits : 0;
}

}  // namespace

uint8_t byte_class(uint8_t byte) {
  if (byte == 0) return CELL_ZERO;
  if (byte == ' ' || (byte >= '\t' && byte <= '\r')) return CELL_SPACE;
  if (byte > 0x20 && byte < 0x7F) return CELL_PRINTABLE;
  if (byte < 0x80) return CELL_CONTROL;
  return CELL_HIGH;
}

void color_row(Editor& ed, const Window* w, const RowBytes& shown, uint8_t* colors, int cols) {
  std::fill(colors, colors + cols, static_cast<uint8_t>(CELL_PLAIN));
  const RowFormat* r = w->w_format;
  if (!ed.term.colors || shown.bytes.empty() || r->r_type == RT_TEXT) return;
  const Buffer* b = w->w_buffer;
  const int n = std::min<int>(static_cast<int>(shown.bytes.size()), r->r_bytes);
  std::vector<uint8_t> role(static_cast<size_t>(n), CELL_PLAIN);
  if (ed.screen.byte_classes) {
    for (int i = 0; i < n; ++i) role[static_cast<size_t>(i)] = byte_class(shown.bytes[static_cast<size_t>(i)]);
  }
  const Addr base = line_addr(b->b_header);
  const Addr at = shown.at;
  for (const auto& [from, to] : b->b_changes.within(at - base, at - base + static_cast<Addr>(n)))
    paint(role, at, base + from, base + to, CELL_CHANGED);
  paint_fields(ed, w, at, role);
  paint_differences(ed, w, shown, n, role);
  const ShownSpan marked = marked_on(ed, w);
  paint(role, at, marked.at, marked.at + marked.len, CELL_FIELD_MARKED);
  const ShownSpan region = region_of(w);
  paint(role, at, region.at, region.at + region.len, CELL_REGION);
  const ShownSpan match = match_on(ed, w);
  paint(role, at, match.at, match.at + match.len, CELL_MATCH);

  const int entries = format_column_count(r);
  const bool side = r->r_side != 0;  // HEX bytes: each byte also as a character
  for (int i = 0; i < n; ++i) {
    const uint8_t c = role[static_cast<size_t>(i)];
    const bool numeric = r->r_type != RT_ASCII && r->r_type != RT_EBCDIC;
    const int k = numeric ? i / r->r_unit : 0;
    if (k >= entries || (side && r->r_side + i >= entries)) break;
    if (c == CELL_PLAIN) continue;
    const auto [first, end] = unit_columns(r, w->w_swap, i);
    fill(colors, cols, first, end, c);
    if (side) fill(colors, cols, r->r_columns[r->r_side + i], r->r_columns[r->r_side + i] + 1, c);
    // A background runs on through the blanks between two units that have it.
    if (numeric && i > 0 && i % r->r_unit == 0 && is_background(c) && role[static_cast<size_t>(i - 1)] == c)
      fill(colors, cols, r->r_columns[k - 1] + r->r_chars, r->r_columns[k], c);
  }
}

Recolor colors_moved(Editor& ed, const Window* w) {
  Recolor out;
  if (!ed.term.colors || w->w_format->r_type == RT_TEXT) return out;
  const Buffer* b = w->w_buffer;
  DrawnColors now{w,
                  region_of(w),
                  match_on(ed, w),
                  b->b_changes.clears(),
                  b,
                  ed.screen.byte_classes,
                  ed.screen.compared.holds(w) ? ed.screen.compared : WindowPair{},
                  edits_across(ed, w),
                  ed.screen.field_shades.buffer == b ? ed.screen.field_shades.made : 0,
                  marked_on(ed, w)};
  auto& drawn = ed.screen.drawn_colors;
  auto it = std::find_if(drawn.begin(), drawn.end(), [w](const DrawnColors& d) { return d.window == w; });
  if (it == drawn.end()) {
    drawn.push_back(now);
    out.all = true;
    return out;
  }
  const DrawnColors was = *it;
  *it = now;
  if (was.buffer != now.buffer || was.clears != now.clears || was.classes != now.classes ||
      was.compared != now.compared || was.across_edits != now.across_edits || was.shades_made != now.shades_made) {
    out.all = true;
    return out;
  }
  if (was.region != now.region) {
    if (was.region.len == 0 || now.region.len == 0) {
      out.spans.emplace_back(was.region.at, was.region.at + was.region.len);
      out.spans.emplace_back(now.region.at, now.region.at + now.region.len);
    } else {
      // Only the ends moved: the bytes between the old and the new of each.
      const Addr was_end = was.region.at + was.region.len;
      const Addr now_end = now.region.at + now.region.len;
      out.spans.emplace_back(std::min(was.region.at, now.region.at), std::max(was.region.at, now.region.at));
      out.spans.emplace_back(std::min(was_end, now_end), std::max(was_end, now_end));
    }
  }
  if (was.marked != now.marked) {
    out.spans.emplace_back(was.marked.at, was.marked.at + was.marked.len);
    out.spans.emplace_back(now.marked.at, now.marked.at + now.marked.len);
  }
  if (was.match != now.match) {
    out.spans.emplace_back(was.match.at, was.match.at + was.match.len);
    out.spans.emplace_back(now.match.at, now.match.at + now.match.len);
  }
  return out;
}

void colors_forget_closed(Editor& ed) {
  auto& drawn = ed.screen.drawn_colors;
  drawn.erase(std::remove_if(drawn.begin(), drawn.end(),
                             [&ed](const DrawnColors& d) {
                               for (const Window* w = ed.store.window_list; w != nullptr; w = w->w_next)
                                 if (w == d.window) return false;
                               return true;
                             }),
              drawn.end());
}

}  // namespace zimb
