// The echo line, the bottom screen row: messages go through the virtual
// screen; prompts and replies are written straight to the terminal by a small
// line editor that also completes names (the commands', or a list the caller
// gives) and records replies into, or replays them from, the keyboard macro.
#include "term/echo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "caret_text.h"
#include "editor.h"
#include "term/keyboard.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

constexpr const char* DIGITS = "0123456789ABCDEF";
constexpr const char* PAUSE_TAIL = "  Hit Ctl-G to continue";
constexpr uint8_t BEL = 0x07;

// Screen columns an echoed character takes: a caret pair for a control byte.
int echo_width(char c) { return is_control(static_cast<uint8_t>(c)) ? 2 : 1; }

int echo_row(const Editor& ed) { return ed.term.screen_rows - 1; }

// Writes a number by repeated division, most significant digit first.
void echo_number(Editor& ed, uint16_t value, uint16_t radix) {
  if (value / radix != 0) echo_number(ed, static_cast<uint16_t>(value / radix), radix);
  echo_putc(ed, static_cast<uint8_t>(DIGITS[value % radix]));
}

// Erases the screen columns [from, to) at the end of the reply, backwards.
// The cursor stays on the last column after a character written there, so
// that column is blanked where the cursor stands.
void erase_columns(Editor& ed, int from, int to) {
  for (int c = to; c > from; --c) {
    if (c == ed.term.screen_cols) {
      tt_put_last_column(ed, ' ');
    } else {
      tt_putc(ed, '\b');
      tt_putc(ed, ' ');
      tt_putc(ed, '\b');
    }
    ed.term.tt_col = static_cast<int16_t>(c - 1);
  }
  if (ed.echo.echo_shown.size() > static_cast<size_t>(from)) ed.echo.echo_shown.resize(static_cast<size_t>(from));
}

// The line editor's state while a reply is typed.
struct Reply {
  char* buf;
  int size;
  int i = 0;          // characters typed
  int start_col = 0;  // terminal column of the reply's first character

  // Column at which character k of the reply was shown (clamped to the row).
  int column_of(const Editor& ed, int k) const {
    int col = start_col;
    for (int j = 0; j < k; ++j) col += echo_width(buf[j]);
    return col < ed.term.screen_cols ? col : ed.term.screen_cols;
  }
};

// Removes the last character typed and the columns it took on the screen.
void erase_last(Editor& ed, Reply& r) {
  if (r.i == 0) return;
  const int to = r.column_of(ed, r.i);
  --r.i;
  erase_columns(ed, r.column_of(ed, r.i), to);
}

void add_char(Editor& ed, Reply& r, uint8_t c) {
  if (r.i >= r.size - 1) return;
  r.buf[r.i++] = static_cast<char>(c);
  echo_putc(ed, c);
}

// Accepts the reply: records it into the macro being defined (ABORT when it
// does not fit) and ends the line with a carriage return when asked.
Result accept(Editor& ed, Reply& r, uint16_t flags) {
  r.buf[r.i] = '\0';
  MacroState& m = ed.macro;
  if (m.macro_record != MACRO_NONE) {
    if (m.macro_record + r.i + 1 > MACRO_REPLY_LIMIT) {
      (void)ed.hooks.abort_cmd(ed, 0, 0, KEY_NONE);  // beeps; the reply is given up
      tt_flush(ed);
      return ABORT;
    }
    // The text up to its first NUL: a quoted NUL ends the reply's text, and a
    // 0 word inside a recorded reply would end it early on replay.
    for (const char* p = r.buf; *p; ++p) m.record_word(static_cast<uint8_t>(*p), MacroWord::Reply);
    m.record_word(0, MacroWord::Reply);
  }
  if (flags & EF_CR) {
    tt_putc(ed, '\r');
    ed.term.tt_col = 0;
    tt_flush(ed);
  }
  return r.buf[0] != '\0' ? TRUE : FALSE;
}

// Space or Tab in a completing prompt: extends the reply by what every name
// starting with it has in common. Gives the names that matched the reply as
// it was (none, one, or several), and in `added` how many characters it grew.
std::vector<const char*> complete(Editor& ed, Reply& r, const std::vector<const char*>& names, int& added) {
  const size_t typed = static_cast<size_t>(r.i);
  std::vector<const char*> matches;
  size_t common = 1000;
  for (const char* name : names) {
    if (std::strlen(name) < typed || std::memcmp(name, r.buf, typed) != 0) continue;
    matches.push_back(name);
    const char* ref = matches.front();
    size_t k = typed;
    while (name[k] != '\0' && ref[k] != '\0' && name[k] == ref[k]) ++k;
    if (k - typed < common) common = k - typed;
  }
  added = 0;
  if (matches.empty()) return matches;
  for (size_t k = 0; k < common && r.i < r.size - 1; ++k, ++added) {
    r.buf[r.i++] = matches.front()[typed + k];
    echo_putc(ed, static_cast<uint8_t>(matches.front()[typed + k]));
  }
  tt_flush(ed);
  return matches;
}

// Shows a note after the reply (the candidates, or that there are none) and
// puts the cursor back at the reply's end. The note is not part of what a
// redrawn screen shows again, and the next key erases it.
void show_note(Editor& ed, const Reply& r, const std::string& note) {
  const size_t shown = ed.echo.echo_shown.size();
  for (char c : note) echo_putc(ed, static_cast<uint8_t>(c));
  ed.echo.echo_shown.resize(shown);
  tt_move(ed, echo_row(ed), r.column_of(ed, r.i));
  tt_flush(ed);
}

void erase_note(Editor& ed, const Reply& r) {
  tt_move(ed, echo_row(ed), r.column_of(ed, r.i));
  tt_eeol(ed);
}

// The names to show, each once, in alphabetical order (two commands of the
// same name are one candidate to the eye).
std::vector<std::string> candidates(const std::vector<const char*>& matches) {
  std::vector<std::string> names(matches.begin(), matches.end());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Lists the candidates: after the reply on the echo line when they fit
// there, else in the list buffer in a window. True when a window was
// borrowed for them.
bool list_candidates(Editor& ed, const Reply& r, const std::vector<const char*>& matches) {
  const std::vector<std::string> names = candidates(matches);
  std::string note = "  [";
  for (const std::string& name : names) note += (note.size() > 3 ? " " : "") + name;
  note += "]";
  int width = 0;
  for (char c : note) width += echo_width(c);
  if (r.column_of(ed, r.i) + width < ed.term.screen_cols) {
    show_note(ed, r, note);
    return false;
  }
  if (!ed.hooks.choices_show(ed, names)) {
    tt_beep(ed);
    return false;
  }
  // The screen is drawn with the list's window, then the prompt and reply
  // again over the echo line.
  ed.hooks.update_screen(ed);
  echo_show_reply(ed);
  return true;
}

// Copies a reply recorded in the macro being replayed: reply words up to a 0
// word, their low bytes. A reply longer than the buffer is cut to fit.
// Meeting a command key or the end of the recording first gives ABORT: this
// question was not asked while the macro was recorded, and the keys that
// follow it, the end key or an older macro's words must not answer it.
Result replay_reply(Editor& ed, char* buf, int size) {
  MacroState& m = ed.macro;
  int i = 0;
  uint16_t word = 0;
  bool ended = false;
  while (m.play_word(word, MacroWord::Reply)) {
    if (word == 0) {
      ended = true;
      break;
    }
    if (i < size - 1) buf[i++] = static_cast<char>(word & 0xFF);
  }
  if (size > 0) buf[i] = '\0';
  if (!ended) return ABORT;
  return i > 0 && buf[0] != '\0' ? TRUE : FALSE;
}

}  // namespace

void echo_message(Editor& ed, const char* text) {
  ed.echo.echo_used = 1;
  // A message is one line: the line end some texts carry (written for a
  // console that starts a new line after them) ends it and is not shown.
  // A control byte inside it (in a buffer or file name, say) shows as a
  // caret pair, as the reply editor shows it, and never reaches the
  // terminal raw.
  const char* end = text + std::strlen(text);
  if (end != text && end[-1] == '\n') --end;
  if (end != text && end[-1] == '\r') --end;
  ed.echo.message = caret_text(std::string_view(text, static_cast<size_t>(end - text)));
  ed.hooks.echo_row_out(ed);
}

void echo_report(Editor& ed, const std::string& text) {
  ed.echo.reports.push_back(text);
  echo_message(ed, text.c_str());
  ed.hooks.redraw_all(ed);
}

void echo_clear(Editor& ed) {
  echo_message(ed, "");
  ed.echo.echo_used = 0;
}

// The terminal's echo row was written behind the physical screen's back, so
// what it shows is unknown: a colour no row has makes the next send of the
// echo row rewrite all of it, leaving nothing of a longer prompt behind.
void echo_row_unknown(Editor& ed) { ed.hooks.echo_row_written(ed); }

void echo_putc(Editor& ed, uint8_t c) {
  if (ed.term.tt_col >= ed.term.screen_cols) return;
  echo_row_unknown(ed);
  if (is_control(c)) {
    echo_putc(ed, '^');
    // The second column of the pair only while it is on the screen: a byte
    // written past the last column of the bottom row would scroll it.
    if (ed.term.tt_col >= ed.term.screen_cols) return;
    c = caret_partner(c);
  }
  const int16_t col = ed.term.tt_col;
  if (col >= 0) {
    ed.echo.echo_shown.resize(static_cast<size_t>(col), ' ');
    ed.echo.echo_shown.push_back(static_cast<char>(c));
  }
  // A byte put in the last column by the way of the others would wrap, and
  // on the PC, whose teletype wraps at once, scroll the whole screen.
  if (col == ed.term.screen_cols - 1)
    tt_put_last_column(ed, c);
  else
    tt_putc(ed, c);
  ed.term.tt_col = static_cast<int16_t>(col + 1);
}

void echo_show_reply(Editor& ed) {
  if (!ed.echo.reply_active) {
    if (ed.echo.prompt_cursor >= 0) echo_prompt_cursor(ed, ed.echo.prompt_cursor);
    return;
  }
  const std::string shown = ed.echo.echo_shown;
  tt_attr(ed, 1);
  tt_move(ed, echo_row(ed), 0);
  tt_eeol(ed);
  ed.echo.echo_shown.clear();
  for (char c : shown) echo_putc(ed, static_cast<uint8_t>(c));
  tt_flush(ed);
}

void echo_prompt_cursor(Editor& ed, int col) {
  ed.echo.prompt_cursor = col;
  tt_move(ed, echo_row(ed), std::min(col, ed.term.screen_cols - 1));
  tt_flush(ed);
}

void echo_prompt_done(Editor& ed) { ed.echo.prompt_cursor = -1; }

void echo_format(Editor& ed, const char* prompt, EchoArg arg) {
  for (const char* p = prompt; *p != '\0'; ++p) {
    if (*p != '%') {
      echo_putc(ed, static_cast<uint8_t>(*p));
      continue;
    }
    const char conv = *++p;
    if (conv == '\0') break;
    if (conv == 'd' || conv == 'o' || conv == 'x') {
      if (arg.number == nullptr) continue;
      const int16_t value = *arg.number;
      if (conv == 'd') {
        uint16_t magnitude = static_cast<uint16_t>(value);
        if (value < 0) {
          echo_putc(ed, '-');
          magnitude = static_cast<uint16_t>(-static_cast<int32_t>(value));
        }
        echo_number(ed, magnitude, 10);
      } else {
        echo_number(ed, static_cast<uint16_t>(value), conv == 'o' ? 8 : 16);
      }
    } else if (conv == 's') {
      if (arg.text == nullptr) continue;
      for (const char* t = arg.text; *t != '\0'; ++t) echo_putc(ed, static_cast<uint8_t>(*t));
    } else {
      echo_putc(ed, static_cast<uint8_t>(conv));
    }
  }
}

Result echo_reply(Editor& ed, const char* prompt, char* buf, int size, EchoArg arg) {
  return echo_read(ed, prompt, buf, size, EF_NEW | EF_CR, arg);
}

namespace {

// Puts the prompt on the echo line, on a fresh line or after what is there.
void show_prompt(Editor& ed, const char* prompt, uint16_t flags, EchoArg arg) {
  if ((flags & EF_NEW) || ed.term.tt_row != echo_row(ed)) {
    tt_attr(ed, 1);
    tt_move(ed, echo_row(ed), 0);
    ed.echo.echo_used = 1;
    ed.echo.echo_shown.clear();
  } else {
    echo_putc(ed, ' ');
  }
  echo_row_unknown(ed);
  echo_format(ed, prompt, arg);
  tt_eeol(ed);
  tt_flush(ed);
}

// Reads a reply of at most size - 1 characters into buf: TRUE when it is not
// empty, FALSE when it is, ABORT on Ctl-G or when it does not fit into the
// macro being recorded. While a macro plays, the recorded reply is used; a
// question the recording holds no reply for is shown as if Ctl-G had
// answered it, and gives ABORT, which stops the replay. With EF_COMPLETE a
// space completes among `choices`, or among the command names without them.
Result read_reply(Editor& ed, const char* prompt, char* buf, int size, uint16_t flags, EchoArg arg,
                  const std::vector<const char*>* choices) {
  if (ed.macro.macro_play != MACRO_NONE) {
    const Result replayed = replay_reply(ed, buf, size);
    if (replayed == ABORT) {
      show_prompt(ed, prompt, flags, arg);
      echo_putc(ed, BEL);
      tt_flush(ed);
    }
    return replayed;
  }
  if (size <= 0) return FALSE;

  show_prompt(ed, prompt, flags, arg);

  // Marks the reply as being typed until this returns, however it returns.
  struct ReplyShown {
    EchoState& echo;
    explicit ReplyShown(EchoState& e) : echo(e) { echo.reply_active = true; }
    ~ReplyShown() { echo.reply_active = false; }
    ReplyShown(const ReplyShown&) = delete;
    ReplyShown& operator=(const ReplyShown&) = delete;
  } shown(ed.echo);
  // Gives back a window borrowed for the candidates, however the reply ends.
  struct CandidatesShown {
    Editor& ed;
    bool borrowed = false;
    explicit CandidatesShown(Editor& e) : ed(e) {}
    ~CandidatesShown() {
      if (borrowed) ed.hooks.choices_hide(ed);
    }
    CandidatesShown(const CandidatesShown&) = delete;
    CandidatesShown& operator=(const CandidatesShown&) = delete;
  } listed(ed);
  Reply r{buf, size};
  r.start_col = ed.term.tt_col;
  bool quote = false;
  bool noted = false;  // a note stands after the reply
  for (;;) {
    KeyCode key = ed.hooks.get_key(ed);
    if (noted) {
      erase_note(ed, r);
      noted = false;
    }
    if ((key == ' ' || key == KEY_TAB) && (flags & EF_COMPLETE)) {
      int added = 0;
      const std::vector<const char*> matches =
          complete(ed, r, choices != nullptr ? *choices : ed.hooks.command_names(ed), added);
      if (matches.size() == 1) return accept(ed, r, flags);
      if (matches.empty()) {
        tt_beep(ed);
        show_note(ed, r, "  [No match]");
        noted = true;
      } else if (added == 0) {
        // Nothing more to add: the user is shown what the reply could become.
        const bool borrowed = list_candidates(ed, r, matches);
        listed.borrowed |= borrowed;
        noted = !borrowed;
      }
      continue;
    }
    if (quote) {
      quote = false;
      add_char(ed, r, static_cast<uint8_t>(key & 0x1F));
    } else if (key == KEY_RUBOUT || key == KEY_BACKSPACE) {
      erase_last(ed, r);
    } else if (key == KEY_CTL_U) {
      while (r.i > 0) erase_last(ed, r);
    } else if (key == KEY_CTL_Q) {
      quote = true;
      continue;
    } else if (key == KEY_CTL_G) {
      r.buf[r.i] = '\0';
      echo_putc(ed, BEL);
      (void)ed.hooks.abort_cmd(ed, 0, 0, KEY_NONE);  // beeps; the reply is given up
      tt_flush(ed);
      return ABORT;
    } else if (key == KEY_RETURN) {
      return accept(ed, r, flags);
    } else if (key == KEY_PASTE) {
      // Pasted text goes into the reply; its control characters are dropped.
      for (const char c : ed.term.paste.text)
        if (static_cast<uint8_t>(c) >= 0x20 && c != 0x7F) add_char(ed, r, static_cast<uint8_t>(c));
    } else if (key < 0x100) {
      add_char(ed, r, static_cast<uint8_t>(key));
    } else {
      continue;
    }
    tt_flush(ed);
  }
}

}  // namespace

Result echo_read(Editor& ed, const char* prompt, char* buf, int size, uint16_t flags, EchoArg arg) {
  return read_reply(ed, prompt, buf, size, flags, arg, nullptr);
}

Result echo_read_choice(Editor& ed, const char* prompt, char* buf, int size, uint16_t flags,
                        const std::vector<const char*>& choices, EchoArg arg) {
  return read_reply(ed, prompt, buf, size, flags | EF_COMPLETE, arg, &choices);
}

Result echo_yesno(Editor& ed, const char* question) {
  char buf[80];
  EchoArg arg;
  arg.text = question;
  for (;;) {
    const Result s = echo_reply(ed, "%s [y/n]? ", buf, static_cast<int>(sizeof buf), arg);
    if (s == ABORT) return ABORT;
    if (s == TRUE) {
      if (buf[0] == 'y' || buf[0] == 'Y') return TRUE;
      if (buf[0] == 'n' || buf[0] == 'N') return FALSE;
    }
  }
}

void echo_pause(Editor& ed, const char* text) {
  std::string message = std::string(text) + PAUSE_TAIL;
  if (message.size() > 159) message.resize(159);
  echo_message(ed, message.c_str());
  tt_beep(ed);
  while (tt_getc(ed) != BEL) {
  }
  tt_beep(ed);
  tt_flush(ed);
}

}  // namespace zimb
