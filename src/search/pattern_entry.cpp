// Typing a search or replace pattern. While it is typed the pattern is the
// editing target of the data-entry and movement commands, so every key runs
// its own command on it, at the pattern's own cursor; a key that succeeds runs
// again on the mask record at the same place (with a mask key: '?' digits set
// all their mask bits), so the mask keeps the pattern's length and positions.
#include "search/pattern_entry.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/row_fit.h"
#include "display/row_layout.h"
#include "display/row_text.h"
#include "editor.h"
#include "row_format.h"
#include "search/pattern_target.h"
#include "store/store_state.h"
#include "term/echo.h"

namespace zimb {

namespace {

constexpr int PROMPT_MAX = 48;                  // longest prompt text

bool is_printable(KeyCode key) { return key >= 0x20 && key <= 0x7E; }

// Sets a record's length, giving the places it gains the byte `fill`.
void set_length(Line* record, uint16_t len, uint8_t fill) {
  if (len > record->l_used) std::fill(record->l_data + record->l_used, record->l_data + len, fill);
  record->l_used = len;
}

// The key that runs on the mask for a typed key, and the key that runs on the
// pattern (a '?' digit is typed as '0').
struct KeyPair {
  KeyCode pattern;
  KeyCode mask;
};

// The mask key types the mask's digit in place of the typed one only while
// both keys run the same command (data entry): a printable key bound to
// another command (bind-to-key) runs that command on both records, so they
// keep one length and one cursor.
KeyPair typed_pair(const Editor& ed, KeyCode key, KeyPair pair) {
  if (!ed.hooks.same_command(ed, pair.pattern, pair.mask)) return {key, key};
  return pair;
}

// The keys of a data key for the pattern and for the mask, by the format.
KeyPair data_pair(Editor& ed, const PatternCursor& c, KeyCode key) {
  const RowFormat* r = c.format;
  const bool wild = key == '?';
  switch (r->r_type) {
    case RT_ASCII:
    case RT_EBCDIC:
      return {key, '9'};
    case RT_DECIMAL:
      return {key, '0'};
    case RT_HEX:
      return wild ? KeyPair{'0', 'F'} : KeyPair{key, '0'};
    case RT_BINARY:
      return wild ? KeyPair{'0', '1'} : KeyPair{key, '0'};
    case RT_OCTAL:
      if (!wild) return {key, '0'};
      // The leading octal digit holds what is left above the others: two bits
      // of a byte or double word, one of a word.
      if (c.unitpos != 0) return {'0', '7'};
      return {'0', r->r_size == RS_WORD ? KeyCode{'1'} : KeyCode{'3'}};
    default:
      if (wild) echo_report(ed, "ERROR: bad r_type in readpattern");
      return {key, key};
  }
}

KeyPair mask_key(Editor& ed, const PatternCursor& c, KeyCode key) {
  if (!is_printable(key)) return {key, key};
  return typed_pair(ed, key, data_pair(ed, c, key));
}

int unit_shift(const RowFormat* r) { return r->r_size == RS_WORD ? 1 : r->r_size == RS_DWORD ? 2 : 0; }

// Shows the prompt line: the label with cursor, digit and length, then the
// shown part of the pattern with '?' wherever the mask has don't-care bits.
// Returns the prompt's length (the column where the pattern starts).
int show_prompt(Editor& ed) {
  const PatternState& ps = ed.pattern;
  const PatternCursor& c = ps.cursor;
  const RowFormat* r = c.format;
  const std::string tmpl = std::string(ps.pattern_label) + "; Curs = %s, %s Len = %s => ";
  const std::string prompt =
      radix_message(tmpl.c_str(), r->r_shortfmt,
                    {c.curoff, static_cast<uint32_t>(r->r_chars - c.unitpos - 1), ps.current_pattern->l_used});
  const int plen = std::min(static_cast<int>(prompt.size()), PROMPT_MAX);

  // The units shown run on past the screen's edge; the echo line shows what fits.
  const auto area = static_cast<size_t>(plen + row_width(r));
  std::string text(area, ' ');
  std::string mask_text(area, ' ');
  text.replace(0, static_cast<size_t>(plen), prompt, 0, static_cast<size_t>(plen));
  const int shown = std::min<int>(r->r_bytes, ps.current_pattern->l_used - c.topoff);
  const uint8_t* bytes = ps.current_pattern->l_data + c.topoff;
  const uint8_t* mask = ps.current_mask->l_data + c.topoff;
  if (shown > 0) {
    format_units(ed, bytes, text.data() + plen, shown, r, c.swap);
    if (r->r_type == RT_ASCII || r->r_type == RT_EBCDIC) {
      for (int i = 0; i < shown; ++i)
        if (mask[i] != 0) text[static_cast<size_t>(plen + r->r_columns[0] + i)] = '?';
    } else {
      format_units(ed, mask, mask_text.data() + plen, shown, r, c.swap);
      for (size_t col = static_cast<size_t>(plen); col < area; ++col)
        if (mask_text[col] != '0' && mask_text[col] != ' ') text[col] = '?';
    }
  }
  text.resize(std::min(area, static_cast<size_t>(std::max<int>(ed.term.screen_cols, 0))));
  echo_message(ed, text.c_str());
  return plen;
}

// The terminal cursor on the digit being typed.
void place_cursor(Editor& ed, int prompt_len) {
  const PatternCursor& c = ed.pattern.cursor;
  const RowFormat* r = c.format;
  const int unit = std::max(0, (c.curoff - c.topoff) >> unit_shift(r));
  echo_prompt_cursor(ed, prompt_len + r->r_columns[std::min(unit, format_column_count(r) - 1)] + c.unitpos);
}

// Everything readpattern changes outside its own records is put back when it
// ends, whatever way it ends; while it runs the pattern is the editing target.
class EntryScope {
 public:
  EntryScope(Editor& ed, EditTarget* target)
      : ed_(ed),
        buffer_(ed.store.current_buffer),
        target_(ed.store.edit_target),
        last_flag_(ed.store.last_flag),
        this_flag_(ed.store.this_flag) {
    ed.store.edit_target = target;
  }
  ~EntryScope() {
    echo_prompt_done(ed_);
    ed_.store.edit_target = target_;
    // The search is no kill of its own: the command after it sees the kill
    // flag of the command before it, whatever the pattern's keys did.
    ed_.store.last_flag = last_flag_;
    ed_.store.this_flag = static_cast<uint16_t>(this_flag_ | (last_flag_ & TF_KILL));
  }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

  Buffer* buffer() const { return buffer_; }

 private:
  Editor& ed_;
  Buffer* buffer_;
  EditTarget* target_;
  uint16_t last_flag_;
  uint16_t this_flag_;
};

// Lengths and format for the next entry's recall.
void remember_entry(Editor& ed) {
  PatternState& ps = ed.pattern;
  ps.saved_search_length = ps.search_pattern->l_used;
  if (ed.pattern.mode == PatternMode::REPLACE) ps.saved_replace_length = ps.replace_pattern->l_used;
  ps.saved_pattern_format = ps.cursor.format;
}

// After each key: the length limit, the replacement's length in a size-locked
// buffer, and the always-significant characters of ASCII and EBCDIC.
void after_key(Editor& ed, EditTarget& t, const Buffer* searched, KeyCode key, uint16_t old_curoff) {
  PatternState& ps = ed.pattern;
  if (ps.current_pattern->l_used != ps.current_mask->l_used) {
    echo_report(ed, "ERROR: size of mask pattern, pat=" + std::to_string(ps.current_pattern->l_used) +
                        ", mask=" + std::to_string(ps.current_mask->l_used));
    set_length(ps.current_mask, ps.current_pattern->l_used, 0);
  }
  if (ps.current_pattern->l_used > PATTERN_MAX) {
    ps.current_pattern->l_used = ps.current_mask->l_used = PATTERN_MAX;
    if (ps.cursor.curoff > PATTERN_MAX) t.move(PATTERN_MAX, Move::TO, Fit::GRID);
  }
  if (ed.pattern.mode == PatternMode::REPLACE && (searched->b_flags & BF_SIZELOCK)) {
    // A size-locked buffer takes only replacements of the searched length;
    // places the replacement gains keep the buffer's bytes (mask FF).
    const uint16_t len = ps.search_pattern->l_used;
    set_length(ps.replace_pattern, len, 0x00);
    set_length(ps.replace_mask, len, 0xFF);
    if (ps.cursor.curoff > len) t.move(len, Move::TO, Fit::GRID);
  }
  const uint8_t type = ps.cursor.format->r_type;
  if ((type == RT_ASCII || type == RT_EBCDIC) && is_printable(key) && old_curoff < ps.current_mask->l_used)
    ps.current_mask->l_data[old_curoff] = 0;
}

}  // namespace

// The entry loop. Return accepts (in a replace, Return on the search string
// moves on to the replacement first, at its first byte); a command that
// returns ABORT cancels.
// Both record the lengths and the format so the next entry can recall them.
Result readpattern(Editor& ed) {
  PatternState& ps = ed.pattern;
  PatternTarget target(ed);
  EntryScope scope(ed, &target);
  const Window* outer = ed.store.current_window;

  PatternCursor& c = ps.cursor;
  c = PatternCursor{};
  c.swap = outer->w_swap;
  c.format = entry_format(ed, outer->w_format);  // a TEXT window types ASCII
  ps.current_pattern = ps.search_pattern;
  ps.current_mask = ps.search_mask;
  ps.recall_requested = 0;
  ps.pattern_switched = 0;
  for (Line* record : {ps.search_pattern, ps.search_mask, ps.replace_pattern, ps.replace_mask}) {
    record->l_size = PATTERN_SIZE;
    record->l_used = 0;
  }

  bool first = true;
  // Types one key into the pattern and its mask: the pattern pass's result
  // (ABORT cancels the entry).
  auto type_key = [&](KeyCode key) -> Result {
    const KeyPair keys = mask_key(ed, c, key);
    const PatternCursor before = c;
    const Result result = ed.hooks.execute(ed, keys.pattern, 0, 1);
    if (result == ABORT) {
      remember_entry(ed);
      return ABORT;
    }
    if (first) {
      first = false;
      if (ps.recall_requested) {
        ps.search_pattern->l_used = ps.search_mask->l_used = ps.saved_search_length;
        ps.replace_pattern->l_used = ps.replace_mask->l_used = ps.saved_replace_length;
        c.format = entry_format(ed, ps.saved_pattern_format ? ps.saved_pattern_format : format_hex_bytes());
        ps.recall_requested = 0;
      }
    }
    if (ps.pattern_switched) {
      ps.pattern_switched = 0;
    } else if (result == TRUE) {
      // The mask's pass edits the mask from where the pattern's began; what
      // lies outside the pair (insert mode) is the pattern pass's alone.
      const bool insert_mode = ed.store.insert_mode;
      target.edit(PatternTarget::Record::MASK);
      c.topoff = before.topoff;
      c.curoff = before.curoff;
      c.unitpos = before.unitpos;
      (void)ed.hooks.execute(ed, keys.mask, 0, 1);  // the pattern's key decided the result
      target.edit(PatternTarget::Record::PATTERN);
      ed.store.insert_mode = insert_mode;
    }
    after_key(ed, target, scope.buffer(), key, before.curoff);
    return result;
  };
  int prompt_len = show_prompt(ed);
  for (;;) {
    place_cursor(ed, prompt_len);
    const KeyCode key = ed.hooks.get_key(ed);
    if (key == KEY_PC_CTL_AT && !ed.hooks.key_bound(ed, key)) {
      // An easy slip while typing (Ctrl-Space): refused as a bad key, the
      // entry going on with what was typed. The message stays until the
      // next key brings the prompt back.
      ed.hooks.bad_key(ed, key);
      continue;
    }
    if (key == KEY_RETURN) {
      if (!(ed.pattern.mode == PatternMode::REPLACE && std::strcmp(ps.pattern_label, SEARCH_LABEL) == 0)) {
        remember_entry(ed);
        return TRUE;
      }
      // The replacement is typed from its first byte, whatever its length (in
      // a size-locked buffer it already has the search string's).
      togglepattern(ed);
      ps.pattern_switched = 0;
      c.curoff = c.topoff = 0;
      c.unitpos = 0;
    } else if (key == KEY_PASTE) {
      // A paste is typed a byte at a time, as data only: blanks between the
      // digits of a numeric pattern are passed over; a byte whose key does
      // not type itself stops the paste (the bad-key message), what went in
      // before staying.
      const bool numeric = c.format->r_type != RT_ASCII && c.format->r_type != RT_EBCDIC;
      for (const char ch : ed.term.paste.text) {
        const auto byte = static_cast<KeyCode>(static_cast<uint8_t>(ch));
        if (numeric && (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n')) continue;
        if (!ed.hooks.types_itself(ed, byte)) {
          ed.hooks.bad_key(ed, byte);
          break;
        }
        const Result typed = type_key(byte);
        if (typed == ABORT) return FALSE;
        if (typed != TRUE) break;  // a byte the pattern does not take: it said why
      }
    } else if (type_key(key) == ABORT) {
      return FALSE;
    }
    target.reframe();
    prompt_len = show_prompt(ed);
  }
}

// Moves the entry between the search pair and the replace pair, keeping the
// cursor inside the pattern it moves to.
void togglepattern(Editor& ed) {
  PatternState& ps = ed.pattern;
  if (ps.current_pattern == ps.search_pattern) {
    ps.pattern_label = REPLACE_LABEL;
    ps.current_pattern = ps.replace_pattern;
    ps.current_mask = ps.replace_mask;
  } else {
    ps.pattern_label = SEARCH_LABEL;
    ps.current_pattern = ps.search_pattern;
    ps.current_mask = ps.search_mask;
  }
  PatternCursor& c = ps.cursor;
  const uint16_t len = ps.current_pattern->l_used;
  if (c.curoff > len) {
    c.curoff = len;
    c.unitpos = 0;
  }
  if (c.topoff > len) c.topoff = len;
  ps.pattern_switched = 1;
}

Result recall_srch_string(Editor& ed, int16_t, int64_t, KeyCode) {
  ed.pattern.recall_requested = 1;
  return TRUE;
}

}  // namespace zimb
