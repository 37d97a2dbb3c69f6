// The command loop reads one key at a time, gathers a Ctl-U argument, records
// the key into a macro being defined and runs it through execute, which
// refuses what the current buffer or the pattern entry does not allow.
#include "core/command_loop.h"

#include <cstdio>

#include "core/basic_cmds.h"
#include "core/bindings.h"
#include "core/command_table.h"
#include "core/keys.h"
#include "display/redisplay.h"
#include "display/row_fit.h"
#include "display/screen.h"
#include "edit/data_entry.h"
#include "edit/undo_cmds.h"
#include "editor.h"
#include "files/file_range.h"
#include "files/file_visit.h"
#include "row_format.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/history.h"
#include "store/invariants.h"
#include "structure/structure_view.h"
#include "term/echo.h"
#include "term/keyboard.h"
#include "term/screen_output.h"

namespace zimb {

void bad_key(Editor& ed, KeyCode key) {
  tt_beep(ed);
  char code[16];
  std::snprintf(code, sizeof code, ", %X", static_cast<unsigned>(key));
  const std::string text = "ERROR: bad key = " + key_name(ed, key) + code;
  echo_message(ed, text.c_str());
}

Result execute(Editor& ed, KeyCode key, int16_t f, int64_t n) {
  CommandEntry* e = key < KEY_MAP_SIZE ? ed.keys.key_map[key] : nullptr;
  if (e == nullptr) {
    bad_key(ed, key);
    ed.store.last_flag = 0;
    return ABORT;
  }
  ed.store.this_flag = 0;
  // In the structure window undo and redo take back the changes of the
  // bytes it shows (a field set there): the window on them becomes current.
  if ((e->c_func == undo || e->c_func == redo) && ed.store.current_buffer == ed.store.structure_buffer &&
      ed.store.edit_target == nullptr)
    structure_to_bytes(ed);
  // A read-only or size-locked buffer refuses the commands that would change
  // it; a pattern typed meanwhile (another editing target) is no buffer.
  const Buffer* b = ed.store.edit_target == nullptr ? ed.store.current_buffer : nullptr;
  const uint8_t flags = b != nullptr ? b->b_flags : 0;
  if ((e->c_flags & CF_CHANGE) && (flags & BF_READONLY)) {
    echo_message(ed, "ERROR: Buffer can not be modified");
    return ABORT;
  }
  if ((e->c_flags & CF_RESIZE) && (flags & BF_SIZELOCK)) {
    echo_message(ed, "ERROR: Buffer size can not be changed");
    return ABORT;
  }
  if ((ed.pattern.mode == PatternMode::SEARCH && !(e->c_flags & CF_SEARCH)) ||
      (ed.pattern.mode == PatternMode::REPLACE && !(e->c_flags & CF_REPLACE))) {
    tt_beep(ed);
    return TRUE;
  }
  // A command, with all it runs (a macro, a command by name, the keys of a
  // pattern), is one undo group: only the outermost execute starts one.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
  };
  if (ed.cmd.execute_depth == 0) history_begin_command(ed, (e->c_flags & CF_TYPING) != 0);
  const Depth depth(ed.cmd.execute_depth);
  const Result result = e->c_func(ed, f, n, key);
  // A buffer list that a change made stale is built again once the whole
  // command is done, never in the middle of one of its changes.
  if (ed.cmd.execute_depth == 1) {
    list_refresh_stale(ed);
    structure_follow(ed);
  }
  // Keys typed into a search pattern (the editing target while it is typed)
  // change no buffer: they neither count toward auto-save nor start one in
  // the middle of the entry.
  if (ed.store.edit_target != nullptr) {
    ed.store.last_flag = ed.store.this_flag;
    return result;
  }
  if ((e->c_flags & CF_CHANGE) && ed.store.mod_count < INT16_MAX) ++ed.store.mod_count;
  if (ed.store.mod_count >= ed.store.mod_limit && ed.store.auto_save_on != 0 && ed.macro.macro_record == MACRO_NONE &&
      ed.macro.macro_play == MACRO_NONE) {
    tt_beep(ed);
    echo_message(ed, "Doing auto buffer flush");
    (void)save_all_buffers(ed, 0, 1, KEY_NONE);  // each failed save has said why
  }
  ed.store.last_flag = ed.store.this_flag;
  return result;
}

namespace {

bool is_digit_key(KeyCode c) { return c >= '0' && c <= '9'; }

// Records a command key (with its argument) into the macro being defined and
// notes where its words begin, so that macro-end can end the macro before the
// key that ran it. False when the macro is full: the definition is abandoned
// and the key is not run.
bool record_key(Editor& ed, KeyCode key, int16_t f, int64_t n) {
  MacroState& m = ed.macro;
  if (m.macro_record == MACRO_NONE) return true;
  const int words = f == 1 ? 2 + MacroState::argument_words(n) : 1;
  if ((key != KEY_MACRO_END && m.macro_record > MACRO_KEY_LIMIT) || m.macro_record + words > MACRO_WORDS) {
    (void)abort_cmd(ed, 0, 0, KEY_NONE);  // beeps and ends the recording
    return false;
  }
  m.macro_key_start = m.macro_record;
  if (f == 1) {
    m.record_word(KEY_CTL_U, MacroWord::Key);
    m.record_argument(n);
  }
  m.record_word(key, MacroWord::Key);
  return true;
}

// Reads the rest of a Ctl-U argument into n: each further Ctl-U multiplies
// the count by 4, digits (after an optional "-") replace it; key ends as the
// command key. A count past 2^63 - 1 is refused as soon as it is typed: the
// rest of its digits and its command key are read and dropped, so that no
// digit is typed into the buffer and no command runs with a count the user
// did not ask for. False then.
bool read_argument(Editor& ed, KeyCode& key, int64_t& n) {
  bool too_large = false;
  const auto refuse = [&] {
    if (!too_large) echo_message(ed, "ERROR: Argument too large");
    too_large = true;
  };
  n = 4;
  while ((key = get_key(ed)) == KEY_CTL_U) {
    if (n > INT64_MAX / 4) refuse();
    else n *= 4;
  }
  if (is_digit_key(key) || key == '-') {
    const bool negative = key == '-';
    n = negative ? 0 : key - '0';
    while (is_digit_key(key = get_key(ed))) {
      const int digit = key - '0';
      if (n > (INT64_MAX - digit) / 10) refuse();
      else n = n * 10 + digit;
    }
    if (negative) n = -n;
  }
  return !too_large;
}

}  // namespace

// What the last command did to the windows is settled (layout, linked
// windows, framing) before they are drawn; the key read next is then run.
void command_loop_step(Editor& ed) {
  settle_windows(ed);
  update_screen(ed);
  KeyCode c = get_key(ed);
  ed.screen.search_match = {};  // the match found is coloured until the next command
  if (ed.echo.echo_used) {
    echo_clear(ed);
    update_screen(ed);
  }
  int16_t f = 0;
  int64_t n = 1;
  if (c == KEY_CTL_U) {
    f = 1;
    if (!read_argument(ed, c, n)) return;
  }
  // A paste is data, never a command: no count, not recorded as a key.
  if (c == KEY_PASTE) {
    (void)paste_text(ed);  // a paste stopped has said why
    return;
  }
  if (!record_key(ed, c, f, n)) return;
  (void)execute(ed, c, f, n);  // a failed command has said why; the loop goes on
  if (ed.cmd.check_each_command) {
    const std::string broken = check_invariants(ed);
    if (!broken.empty()) echo_report(ed, "ERROR: " + broken);
  }
}

void first_window(Editor& ed, const std::string& buffer_name) {
  Buffer* b = buffer_find(ed, buffer_name, true);
  ed.store.list_buffer = b ? buffer_create(ed, "") : nullptr;
  Window* w = ed.store.list_buffer ? window_create(ed) : nullptr;
  if (w == nullptr) throw ProgramExit{3, "ERROR: cannot set up the first buffer and window\n"};
  ed.store.current_buffer = b;
  ed.store.window_list = ed.store.current_window = w;
  w->w_next = nullptr;
  w->w_buffer = b;
  b->b_windows = 1;
  w->w_format = fitted_format(ed, format_hex_bytes());
  w->w_topline = w->w_curline = b->b_header;
  w->w_topoff = w->w_curoff = 0;
  w->w_markline = nullptr;
  w->w_markoff = 0;
  w->w_unitpos = 0;
  w->w_toprow = 0;
  w->w_rows = static_cast<int16_t>(ed.term.screen_rows - 2);
  w->w_flags = WF_HARD | WF_MODE;
  w->w_shift = 0;
  w->w_swap = 0;
}

void startup(Editor& ed, const std::vector<std::string>& files) {
  detect_machine(ed);
  vt_init(ed);
  command_setup(ed);
  if (files.empty()) {
    first_window(ed, "main");
    redisplay(ed);
    echo_clear(ed);
  } else {
    // The last file goes into the first buffer; the others are visited from
    // the next-to-last back to the first, so the first named file is shown
    // and the buffer list holds them in command-line order.
    ed.files.startup_reading = true;
    first_window(ed, namefromfile(files.back()));
    redisplay(ed);
    // A file that cannot be read has said why; the editor starts all the same.
    (void)readrange(ed, files.back(), WHOLE_START, WHOLE_END);
    for (size_t i = files.size() - 1; i-- > 0;) (void)visitrange(ed, files[i], WHOLE_START, WHOLE_END);
    ed.files.startup_reading = false;
  }
  bindings_startup(ed);
  save_init(ed);
  undo_startup(ed);
  ed.store.last_flag = 0;
}

void run_editor(Editor& ed, const std::vector<std::string>& files) {
  startup(ed, files);
  for (;;) command_loop_step(ed);
}

}  // namespace zimb
