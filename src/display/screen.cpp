// The screen update: the editor draws into the virtual screen, the physical
// screen remembers what the terminal shows, and only the differing spans of
// changed rows are sent. Also the virtual cursor, the mode line row of each
// window and the echo row sent at once for a message.
#include "display/screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "caret_text.h"
#include "display/mode_line.h"
#include "display/row_colors.h"
#include "display/row_text.h"
#include "display/values_pane.h"
#include "editor.h"
#include "platform/file_mapping.h"
#include "row_format.h"
#include "store/line.h"
#include "store/position.h"
#include "term/echo.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

// Columns actually kept per row: the screen's width, never past the rows.
int columns(const Editor& ed) {
  const int c = ed.term.screen_cols;
  if (c < 0 || ed.screen.virtual_screen.empty()) return 0;
  return std::min(c, static_cast<int>(ed.screen.virtual_screen.front().v_text.size()));
}

// Rows actually kept: the screen's height, never past the virtual screen.
int screen_rows(const Editor& ed) {
  return std::clamp(int{ed.term.screen_rows}, 0, static_cast<int>(ed.screen.virtual_screen.size()));
}

// The virtual row at a screen row, or null for a row off the screen.
VideoRow* virtual_row(Editor& ed, int row) {
  if (row < 0 || row >= screen_rows(ed)) return nullptr;
  return &ed.screen.virtual_screen[static_cast<size_t>(row)];
}

void make_blank(VideoRow& r, int cols) {
  r.v_flags = 0;
  r.v_color = 1;
  r.v_text.assign(static_cast<size_t>(cols), ' ');
  r.v_attr.assign(static_cast<size_t>(cols), CELL_PLAIN);
}

// The attribute cell i is sent with: its colour, or the row's own video.
int cell_attr(const VideoRow& v, int i) {
  const uint8_t c = v.v_attr[static_cast<size_t>(i)];
  return c != CELL_PLAIN ? color_attr(c) : v.v_color;
}

// A blank that an erase to the end of the row can make.
bool plain_blank(const VideoRow& v, int i) {
  return v.v_text[static_cast<size_t>(i)] == ' ' && v.v_attr[static_cast<size_t>(i)] == CELL_PLAIN;
}

bool same_cell(const VideoRow& v, const VideoRow& p, int i) {
  const auto at = static_cast<size_t>(i);
  return v.v_text[at] == p.v_text[at] && v.v_attr[at] == p.v_attr[at];
}

// Sends a whole row with putline (consoles with direct video).
void putline_row(Editor& ed, int row, VideoRow& v) {
  v.v_flags &= static_cast<uint16_t>(~VFCHG);
  tt_attr(ed, v.v_color);
  putline(ed, row + 1, 1, columns(ed), v.v_text.data(), v.v_attr.data());
}

// Sends a row to the terminal and records it as shown. On a console with
// direct video a row above the echo line sends only the cells from the first
// to the last that differ from what it shows (nothing but this writes those
// rows); the echo row, which prompts write behind the screen's back, and a
// row against a cleared screen go whole.
void send_row(Editor& ed, int row, const VideoRow& against) {
  VideoRow& v = ed.screen.virtual_screen[static_cast<size_t>(row)];
  if (ed.term.direct_video) {
    VideoRow& p = ed.screen.physical_screen[static_cast<size_t>(row)];
    const int cols = columns(ed);
    int first = 0;
    int end = cols;
    if (&against == &p && row < ed.term.screen_rows - 1 && p.v_color == v.v_color) {
      while (first < cols && same_cell(v, p, first)) ++first;
      while (end > first && same_cell(v, p, end - 1)) --end;
    }
    if (first < end) {
      tt_attr(ed, v.v_color);
      putline(ed, row + 1, first + 1, end - first, v.v_text.data() + first, v.v_attr.data() + first);
    }
    row_copy(ed, v, p);
    return;
  }
  row_out(ed, row, v, against);
  row_copy(ed, v, ed.screen.physical_screen[static_cast<size_t>(row)]);
}

// Rebuilds one text row of a window; rows past the buffer end are blank. A
// row wider than the screen is cut at its edge, where vt_putc marks it '$'.
void redraw_row(Editor& ed, const Window* w, int row) {
  VideoRow* v = virtual_row(ed, row);
  if (v == nullptr) return;
  v->v_color = 1;
  v->v_flags |= VFCHG;
  vt_move(ed, row, 0);
  std::string text;
  RowBytes shown;
  if (format_row(ed, w, row - w->w_toprow, text, &shown)) {
    text.erase(text.find_last_not_of(' ') + 1);
    for (char c : text) vt_putc(ed, static_cast<uint8_t>(c));
  }
  vt_eeol(ed);
  color_row(ed, w, shown, v->v_attr.data(), columns(ed));
}

// Draws again the rows of the window that show any byte of the spans.
void redraw_spans(Editor& ed, const Window* w, const std::vector<std::pair<Addr, Addr>>& spans) {
  const Addr top = top_addr(w);
  const Addr bytes = w->w_format->r_bytes;
  for (const auto& [from, to] : spans) {
    if (to <= from || to <= top) continue;
    const Addr first = from <= top ? 0 : (from - top) / bytes;
    const Addr last = std::min<Addr>((to - 1 - top) / bytes, static_cast<Addr>(std::max(w->w_rows - 1, 0)));
    for (Addr r = first; r <= last && r < static_cast<Addr>(w->w_rows); ++r)
      redraw_row(ed, w, w->w_toprow + static_cast<int>(r));
  }
}

// Redraws the rows the window's flags ask for. A row outside the window (a
// cursor the framing left off the window) is never drawn over a neighbour.
void draw_window(Editor& ed, const Window* w, uint8_t flags) {
  const int first = w->w_toprow;
  const int end = w->w_toprow + w->w_rows;
  const uint8_t f = static_cast<uint8_t>(flags & ~WF_MODE);
  if (f == WF_ROW) {
    const int r = cursor_row(ed, w);
    if (r >= first && r < end) redraw_row(ed, w, r);
  } else if (f == WF_EDIT) {
    const int r = cursor_row(ed, w);
    for (int i = r < first ? first : r; i < end; ++i) redraw_row(ed, w, i);
  } else if (f & (WF_ROW | WF_HARD)) {
    for (int i = first; i < end; ++i) redraw_row(ed, w, i);
  }
}

// The echo row as the message shows it, cut at the screen's edge.
void place_message(const Editor& ed, VideoRow& v) {
  const std::string& text = ed.echo.message;
  v.v_color = 1;
  v.v_flags |= VFCHG;
  const size_t n = std::min(text.size(), v.v_text.size());
  std::copy_n(text.begin(), n, v.v_text.begin());
  std::fill(v.v_text.begin() + static_cast<std::ptrdiff_t>(n), v.v_text.end(), ' ');
}

}  // namespace

void vt_init(Editor& ed) {
  tt_open(ed);
  break_off(ed);
  vt_size(ed);
}

void vt_size(Editor& ed) {
  const auto rows = static_cast<size_t>(std::max<int>(ed.term.screen_rows, 1));
  const int cols = std::max<int>(ed.term.screen_cols, 1);
  ed.screen.virtual_screen.resize(rows);
  ed.screen.physical_screen.resize(rows);
  for (VideoRow& r : ed.screen.virtual_screen) make_blank(r, cols);
  for (VideoRow& r : ed.screen.physical_screen) make_blank(r, cols);
  make_blank(ed.screen.blank_row, cols);
  ed.screen.vt_row = 0;
  ed.screen.vt_col = 0;
  ed.screen.screen_garbage = true;
}

void vt_tidy(Editor& ed) {
  tt_attr(ed, 1);
  tt_move(ed, ed.term.screen_rows - 1, 0);
  tt_eeol(ed);
  break_on(ed);
  tt_flush(ed);
  tt_close(ed);
}

void vt_move(Editor& ed, int row, int col) {
  ed.screen.vt_row = row;
  ed.screen.vt_col = col;
}

// A character past the last column turns that column into '$', the mark of
// a row longer than the screen; control characters show as a caret pair.
void vt_putc(Editor& ed, uint8_t c) {
  VideoRow* v = virtual_row(ed, ed.screen.vt_row);
  const int cols = columns(ed);
  if (v == nullptr || cols == 0) return;
  if (ed.screen.vt_col >= cols) {
    v->v_text[static_cast<size_t>(cols - 1)] = '$';
  } else if (is_control(c)) {
    vt_putc(ed, '^');
    vt_putc(ed, caret_partner(c));
  } else if (ed.screen.vt_col >= 0) {
    v->v_text[static_cast<size_t>(ed.screen.vt_col)] = static_cast<char>(c);
    ++ed.screen.vt_col;
  }
}

void vt_plain_row(Editor& ed, int row, const std::string& text) {
  VideoRow* v = virtual_row(ed, row);
  if (v == nullptr) return;
  const auto cols = static_cast<size_t>(columns(ed));
  const size_t n = std::min(text.size(), cols);
  const auto shown = static_cast<std::ptrdiff_t>(n);
  bool same = v->v_color == 1 && std::equal(text.begin(), text.begin() + shown, v->v_text.begin());
  for (size_t i = 0; same && i < cols; ++i) same = v->v_attr[i] == CELL_PLAIN && (i < n || v->v_text[i] == ' ');
  if (same) return;
  v->v_color = 1;
  v->v_flags |= VFCHG;
  std::fill(v->v_attr.begin(), v->v_attr.end(), static_cast<uint8_t>(CELL_PLAIN));
  std::copy_n(text.begin(), n, v->v_text.begin());
  std::fill(v->v_text.begin() + shown, v->v_text.begin() + static_cast<std::ptrdiff_t>(cols), ' ');
}

void vt_eeol(Editor& ed) {
  VideoRow* v = virtual_row(ed, ed.screen.vt_row);
  if (v == nullptr) return;
  for (int i = ed.screen.vt_col < 0 ? 0 : ed.screen.vt_col; i < columns(ed); ++i)
    v->v_text[static_cast<size_t>(i)] = ' ';
}

// Draws the windows where they stand (settle_windows has laid them out and
// framed them): every window's rows and mode line as its flags ask, then sends
// the changed rows (all rows, after clearing the terminal, when the screen is
// garbage) and leaves the terminal cursor on the current window's cursor. The
// windows' redraw flags, once met, are the one thing of theirs it changes.
// Every mode line is made again each time from the state it shows (a cursor
// moved by typing, by an edit in another window, by a linked window, the
// flags, the names): no command has to remember to ask for it, and a row
// that comes out the same is not sent.
void update_screen(Editor& ed) {
  const Window* cw = ed.store.current_window;
  colors_forget_closed(ed);
  for (Window* w = ed.store.window_list; w != nullptr; w = w->w_next) {
    const Recolor recolor = colors_moved(ed, w);
    const uint8_t flags = recolor.all ? static_cast<uint8_t>(w->w_flags | WF_HARD) : w->w_flags;
    if (flags != 0) {
      draw_window(ed, w, flags);
      w->w_flags = 0;  // the window's redraw requests are met
    }
    redraw_spans(ed, w, recolor.spans);
    mode_line(ed, w);
  }
  draw_values_pane(ed);
  // Another program cut short a file whose mapping these rows (or the
  // command before) read: its lost bytes read as 0, and the user is told.
  if (file_mapping_take_fault()) echo_message(ed, "ERROR: File shrank on disk, its lost bytes read as 0");

  const int rows = screen_rows(ed);
  if (ed.screen.screen_garbage) {
    ed.screen.screen_garbage = false;
    ed.echo.echo_used = 0;
    ed.term.tt_attrib = 0;
    tt_move(ed, 0, 0);
    tt_eeop(ed);
    for (int i = 0; i < rows; ++i) send_row(ed, i, ed.screen.blank_row);
  } else {
    for (int i = 0; i < rows; ++i) {
      if (ed.screen.virtual_screen[static_cast<size_t>(i)].v_flags & VFCHG)
        send_row(ed, i, ed.screen.physical_screen[static_cast<size_t>(i)]);
    }
  }
  // Whatever writes next (a message, a reply) writes in the normal colours.
  if (ed.term.tt_attrib >= ATTR_BOLD_INVERSE) tt_attr(ed, 1);
  if (cw != nullptr) tt_move(ed, cursor_row(ed, cw), cursor_col(ed, cw));
  tt_flush(ed);
}

// Screen row of the window's cursor: whole rows from the top, plus the
// window's first row. A cursor above the top counts as a row above the window.
int cursor_row(Editor& ed, const Window* w) {
  const RowFormat* r = w->w_format;
  const int64_t diff = static_cast<int64_t>(cursor_addr(w) - top_addr(w));
  const int64_t bytes = r->r_bytes;
  const int64_t whole = diff >= 0 ? diff / bytes : -((-diff + bytes - 1) / bytes);
  const int row = static_cast<int>(w->w_toprow + whole);
  if (row < w->w_toprow) {
    echo_report(ed, "ERROR: row less than zero");
  } else if (row > w->w_toprow + w->w_rows) {
    echo_report(ed, "ERROR: row greater then window size");
  }
  return row;
}

// Screen column of the digit the cursor stands on. A digit past the screen's
// edge (a row wider than the screen, a TEXT row past its 80th byte) rests on
// the last column.
int cursor_col(Editor& ed, const Window* w) {
  const RowFormat* r = w->w_format;
  Addr p = cursor_addr(w) - static_cast<Addr>(w->w_shift);
  p &= ~static_cast<Addr>(r->r_unit - 1);
  p %= r->r_bytes;
  const Addr k = p / r->r_unit;
  const int last = columns(ed) - 1;
  if (k >= r->r_ncolumns) return last;
  return std::min(r->r_columns[k] + w->w_unitpos, last);
}

// The text comes from mode_line_text; control bytes in it show as caret pairs.
// The current window's mode line is bold inverse, the others plain inverse,
// so the window the keys go to is plain to see.
void mode_line(Editor& ed, const Window* w) {
  const int row = w->w_toprow + w->w_rows;
  VideoRow* v = virtual_row(ed, row);
  if (v == nullptr) return;
  v->v_color = w == ed.store.current_window ? ATTR_BOLD_INVERSE : 2;
  v->v_flags |= VFCHG;
  std::fill(v->v_attr.begin(), v->v_attr.end(), static_cast<uint8_t>(CELL_PLAIN));
  const int cols = columns(ed);
  const std::string text = mode_line_text(ed, w, cols);
  vt_move(ed, row, 0);
  for (char c : text) vt_putc(ed, static_cast<uint8_t>(c));
  while (ed.screen.vt_col < cols) vt_putc(ed, ' ');
}

// Sends to terminal row `row` what of `v` differs from `p`, the row the
// terminal is believed to show: only the span from the first to the last
// differing column, a long run of trailing blanks as one erase to the end.
void row_out(Editor& ed, int row, const VideoRow& v, const VideoRow& p) {
  const int cols = columns(ed);
  if (p.v_color != v.v_color) {
    tt_move(ed, row, 0);
    for (int i = 0; i < cols; ++i) {
      tt_attr(ed, cell_attr(v, i));
      tt_putc(ed, static_cast<uint8_t>(v.v_text[static_cast<size_t>(i)]));
      ed.term.tt_col = static_cast<int16_t>(i + 1);
    }
    return;
  }
  int first = 0;
  while (first < cols && same_cell(v, p, first)) ++first;
  if (first == cols) return;
  int end = cols;
  bool tail_blank = true;
  while (same_cell(v, p, end - 1)) {
    --end;
    if (!plain_blank(v, end)) tail_blank = false;
  }
  int stop = end;
  if (tail_blank && v.v_color == 1) {
    int b = end;
    while (b > first && plain_blank(v, b - 1)) --b;
    if (end - b > 3) stop = b;
  }
  tt_move(ed, row, first);
  for (int i = first; i < stop; ++i) {
    tt_attr(ed, cell_attr(v, i));
    tt_putc(ed, static_cast<uint8_t>(v.v_text[static_cast<size_t>(i)]));
    ed.term.tt_col = static_cast<int16_t>(i + 1);
  }
  if (stop == first) tt_attr(ed, v.v_color);
  if (stop < end) {
    tt_attr(ed, 1);  // the erase leaves blanks in the normal colours
    tt_eeol(ed);
  }
}

void row_copy(Editor& ed, VideoRow& v, VideoRow& p) {
  p.v_color = v.v_color;
  p.v_flags = v.v_flags;
  const auto cols = static_cast<size_t>(columns(ed));
  std::memcpy(p.v_text.data(), v.v_text.data(), cols);
  std::memcpy(p.v_attr.data(), v.v_attr.data(), cols);
  v.v_flags &= static_cast<uint16_t>(~VFCHG);
}

// Sends the echo row now. The pass against a blank row resends the message's
// text, which may have been overwritten behind the physical screen's back.
// When the reply editor has written the row, what the terminal shows is
// unknown: the row is erased whole first, so nothing of a prompt stays.
void echo_row_out(Editor& ed) {
  const int row = ed.term.screen_rows - 1;
  VideoRow* v = virtual_row(ed, row);
  if (v == nullptr) return;  // before vt_init
  place_message(ed, *v);
  if (ed.term.direct_video) {
    putline_row(ed, row, *v);
  } else {
    VideoRow& p = ed.screen.physical_screen[static_cast<size_t>(row)];
    if (p.v_color == ECHO_ROW_UNKNOWN) {
      tt_move(ed, row, 0);
      tt_attr(ed, 1);
      tt_eeol(ed);
    } else {
      row_out(ed, row, *v, p);
    }
    row_out(ed, row, *v, ed.screen.blank_row);
    row_copy(ed, *v, p);
  }
  tt_flush(ed);
}

void echo_row_written(Editor& ed) {
  const auto row = static_cast<size_t>(ed.term.screen_rows - 1);
  if (row < ed.screen.physical_screen.size()) ed.screen.physical_screen[row].v_color = ECHO_ROW_UNKNOWN;
}

void redraw_all(Editor& ed) { ed.screen.screen_garbage = true; }

}  // namespace zimb
