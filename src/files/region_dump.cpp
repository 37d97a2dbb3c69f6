// print-mark-to-cursor: the rows of the current window from the row of the
// region's lower end to the row of its upper end, written to a file as the
// window shows them, one text line per row ended by CR LF. The rows are walked
// in a copy of the window, so the window itself never moves.
#include "files/region_dump.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "display/row_text.h"
#include "editor.h"
#include "files/file_io.h"
#include "files/file_range.h"
#include "files/save_plan.h"
#include "row_format.h"
#include "store/line.h"
#include "store/position.h"
#include "store/progress.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr const char* PROMPT_PRINT = "Print to: ";
// "Writing: %s; Hit Ctl-G to quit", the name going between the two parts.
constexpr const char* MSG_WRITING_HEAD = "Writing: ";
constexpr const char* MSG_WRITING_TAIL = "; Hit Ctl-G to quit";
constexpr const char* MSG_WROTE = "Wrote %s lines";
// Lines are gathered and written in blocks of about this many bytes.
constexpr size_t WRITE_BLOCK = 16 * 1024;

// Opens the dump's target the way every file is written (a FIFO nobody
// reads is waited for, and Ctl-G stops the wait). device is set for a
// character device: it may be the terminal, whose screen is then redrawn.
// IO_FAIL after the message when the target cannot be opened.
int16_t open_target(Editor& ed, FileHandle& f, const SavePlan& plan, bool& device) {
  struct stat st {};
  device = !plan.name.empty() && ::stat(plan.name.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  return open_planned(ed, f, plan);
}

// The first address of the display row that holds address a: rows start at
// the window's shift plus whole rows (the bytes before the shift are shown
// in no row, the first row holds them).
Addr row_start(Addr a, const Window* w) {
  const Addr shift = static_cast<Addr>(w->w_shift);
  if (a <= shift) return shift;
  return a - (a - shift) % w->w_format->r_bytes;
}

// Appends a row's text up to its last character that is printable and not a
// blank, then CR LF.
void append_row(std::string& out, const std::string& text) {
  int last = static_cast<int>(text.size()) - 1;
  while (last >= 0 && !(text[static_cast<size_t>(last)] >= 0x21 && text[static_cast<size_t>(last)] <= 0x7E)) --last;
  out.append(text, 0, static_cast<size_t>(last + 1));
  out += "\r\n";
}

// Writes out what was gathered. False when the write failed (the message is
// shown by writebytes).
bool write_gathered(Editor& ed, FileHandle& f, std::string& out) {
  const bool ok = out.empty() ||
                  writebytes(ed, f, reinterpret_cast<const uint8_t*>(out.data()), static_cast<uint16_t>(out.size())) == IO_DONE;
  out.clear();
  return ok;
}

// Writes the rows from the row of lower to the row of upper (positions in
// the window w walks over); a row that starts at or past the buffer end ends
// the dump, and so does Ctl-G (the lines so far are kept). Counts the lines
// written. False after a write failure (its message shown).
bool write_rows(Editor& ed, FileHandle& f, const std::string& name, Window& w, Line* lower_line, uint16_t lower_off,
                Addr upper_addr, Addr& lines) {
  const Addr lower_addr = line_addr(lower_line) + lower_off;
  const Addr first = row_start(lower_addr, &w);
  const Addr last = row_start(upper_addr, &w);
  const int64_t row_bytes = w.w_format->r_bytes;
  w.w_topline = lower_line;
  w.w_topoff = lower_off;
  // The first row starts at most a row before the lower end, or at the shift.
  movepos(&w, static_cast<int64_t>(first - lower_addr), POS_TOP, Move::BY, Fit::EXACT);

  // Not at the first row: a short dump must not swallow keys typed ahead.
  Progress progress(ed, false);
  progress.show((MSG_WRITING_HEAD + name + MSG_WRITING_TAIL).c_str());

  std::string out;
  std::string text;
  for (Addr row = first; row <= last; row += static_cast<Addr>(row_bytes)) {
    if (!format_row(ed, &w, 0, text)) break;
    append_row(out, text);
    ++lines;
    if (out.size() >= WRITE_BLOCK && !write_gathered(ed, f, out)) return false;
    if (progress.poll(static_cast<uint64_t>(row_bytes))) break;
    movepos(&w, row_bytes, POS_TOP, Move::BY, Fit::EXACT);
  }
  progress.finish();
  return write_gathered(ed, f, out);
}

}  // namespace

// Asks for a file and writes the rows between the mark and the cursor to it
// (from the buffer's first byte when the window has no mark). TRUE after
// "Wrote %s lines" (in the window's radix), also when Ctl-G stopped the
// printing; ABORT when the prompt was cancelled; FALSE when the file could
// not be opened, written or closed (nothing is reported as written then).
// The window's cursor, mark, top and digit position are never moved.
Result print_mark_to_cursor(Editor& ed, int16_t, int64_t, KeyCode) {
  Window* w = ed.store.current_window;
  std::string name;
  const Result asked = ask_file_reply(ed, PROMPT_PRINT, name);
  if (asked == ABORT) return ABORT;
  if (asked == FALSE && !name.empty()) return FALSE;  // too long: it said so

  SavePlan plan;  // no buffer: nothing is asked and no buffer lets go of the file
  if (plan_save(ed, {nullptr, name}, plan) != TRUE) return FALSE;
  FileHandle f;
  bool device = false;
  if (open_target(ed, f, plan, device) != IO_DONE) return FALSE;

  Line* mark_line = w->w_markline != nullptr ? w->w_markline : w->w_buffer->b_header->l_next;
  const uint16_t mark_off = w->w_markline != nullptr ? w->w_markoff : 0;
  const Addr mark_addr = line_addr(mark_line) + mark_off;
  const Addr cur_addr = cursor_addr(w);
  const bool cursor_first = cur_addr <= mark_addr;

  Window walker = *w;  // not on the window list: nothing else moves it
  Addr lines = 0;
  bool ok = write_rows(ed, f, name, walker, cursor_first ? w->w_curline : mark_line,
                       cursor_first ? w->w_curoff : mark_off, cursor_first ? mark_addr : cur_addr, lines);
  ok = ok && finish_write(ed, f, plan) == IO_DONE && install_write(ed, f, plan) == IO_DONE;
  discardfile(f);  // after a failure: the temporary goes
  if (device) ed.screen.screen_garbage = true;  // the dump may have gone to the terminal
  w->w_flags |= WF_HARD;
  if (!ok) return FALSE;
  echo_message(ed, radix_message(MSG_WROTE, w->w_format->r_longfmt, lines).c_str());
  return TRUE;
}

}  // namespace zimb
