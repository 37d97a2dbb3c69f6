// Row formats laid out for the terminal's width or a fixed byte count. The
// records live in the display state, found again by constant format and byte
// count, so a window's w_format is a plain pointer that every reader follows
// as it follows a constant format.
#include "display/row_fit.h"

#include <memory>

#include "display/row_layout.h"
#include "editor.h"
#include "row_format.h"
#include "store/position.h"

namespace zimb {

namespace {

// The laid-out record for `tmpl` holding `bytes` per row, made the first time
// it is asked for. Its partner is set by the callers, for the width of the
// moment.
RowFormat* laid_out(Editor& ed, const RowFormat* tmpl, int bytes) {
  auto& formats = ed.screen.laid_out_formats;
  for (const auto& f : formats)
    if (f->format.r_template == tmpl && f->format.r_bytes == bytes) return &f->format;
  auto made = std::make_unique<LaidOutFormat>();
  made->columns = row_columns(tmpl, bytes);
  RowFormat& r = made->format;
  r = *tmpl;
  r.r_bytes = static_cast<uint16_t>(bytes);
  r.r_units = static_cast<uint16_t>(bytes / tmpl->r_unit);
  r.r_align = format_is_entry(tmpl) ? tmpl->r_align : r.r_bytes;
  r.r_columns = made->columns.data();
  r.r_ncolumns = static_cast<uint16_t>(made->columns.size());
  r.r_side = static_cast<uint16_t>(row_side(tmpl, bytes));
  r.r_template = tmpl;
  formats.push_back(std::move(made));
  return &formats.back()->format;
}

// Up to 80 columns a row of the constant format's own count is that format.
bool is_constant(const RowFormat* tmpl, int bytes, int cols) {
  return cols <= ROW_BASE_COLS && bytes == tmpl->r_bytes;
}

// The display format of constant `tmpl` for the width, with `bytes` per row,
// paired with `entry`.
const RowFormat* display_record(Editor& ed, const RowFormat* tmpl, int bytes, const RowFormat* entry) {
  if (is_constant(tmpl, bytes, ed.term.screen_cols)) return tmpl;
  RowFormat* r = laid_out(ed, tmpl, bytes);
  r->r_partner = entry;
  return r;
}

}  // namespace

const RowFormat* entry_format(Editor& ed, const RowFormat* format) {
  const RowFormat* tmpl = format->r_template;
  if (!format_is_entry(tmpl)) {
    if (tmpl->r_type == RT_TEXT) tmpl = format_for(RT_ASCII, RS_BYTE);
    tmpl = tmpl->r_partner;
  }
  const int cols = ed.term.screen_cols;
  const int bytes = row_bytes_to_fit(tmpl, cols);
  if (is_constant(tmpl, bytes, cols)) return tmpl;
  RowFormat* entry = laid_out(ed, tmpl, bytes);
  // The twin's partner is the display format of the width, paired back.
  const RowFormat* display = tmpl->r_partner;
  entry->r_partner = display_record(ed, display, row_bytes_to_fit(display, cols), entry);
  return entry;
}

const RowFormat* fitted_format(Editor& ed, const RowFormat* format, int fixed_bytes) {
  const RowFormat* tmpl = format->r_template;
  if (format_is_entry(tmpl)) return entry_format(ed, tmpl);
  if (tmpl->r_type == RT_TEXT) return tmpl;
  const int bytes = fixed_bytes > 0 ? row_bytes_of_units(tmpl, fixed_bytes)
                                    : row_bytes_to_fit(tmpl, ed.term.screen_cols);
  return display_record(ed, tmpl, bytes, entry_format(ed, tmpl));
}

void fit_window_format(Editor& ed, Window* w) {
  const RowFormat* fitted = fitted_format(ed, w->w_format, w->w_rowbytes);
  if (fitted == w->w_format) return;
  w->w_format = fitted;
  movepos(w, 0, POS_TOP, Move::BY, Fit::GRID);
  reframe(w);
  w->w_flags |= WF_HARD | WF_MODE;
}

void fit_window_formats(Editor& ed) {
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) fit_window_format(ed, w);
}

}  // namespace zimb
