// The terminal's share of the editor state: the console kind found at start-up,
// the terminal cursor and colour as last sent, the Wang port, the key read
// ahead by a poll, whether the echo line shows a message, and the keyboard
// macro's words, which the input code records and replays.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bracketed_paste.h"

namespace zimb {

struct TermState {
  uint8_t is_ibm = 0;           // BIOS video and the IBM key table
  uint8_t is_wang = 0;          // Wang ROM signature found
  uint8_t direct_video = 0;     // rows go through putline (IBM and Wang kinds)
  int16_t screen_rows = 25;
  int16_t screen_cols = 80;
  int16_t tt_row = 1000;        // last cursor position sent; 1000 = unknown
  int16_t tt_col = 1000;
  int16_t tt_attrib = 0;        // 1 normal, 2 inverse, then the cell colours
  uint8_t colors = 0;           // the console shows colours (ANSI and IBM kinds)
  uint16_t wang_port = 0x1010;  // Wang screen-memory control port
  uint16_t typeahead_key = 0;   // one raw byte read ahead by tt_typeahead
  Paste paste;                  // the text of the last KEY_PASTE read
};

struct EchoState {
  uint16_t echo_used = 0;       // a message or prompt is on the echo line
  // The message the echo line shows, as shown (a control byte as a caret
  // pair); the display draws it on the last row.
  std::string message;
  // While a reply is typed: what the reply editor has written on the echo
  // row, one character per column, so a redrawn screen can show it again.
  bool reply_active = false;
  std::string echo_shown;
  // While a prompt drawn as a message waits for a key (the search pattern's):
  // the echo-line column its cursor stands on, -1 when none does.
  int prompt_cursor = -1;
  // Consistency reports that should never appear, shown on the echo line as
  // they happen and written to standard error once the terminal is restored.
  std::vector<std::string> reports;
};

// The keyboard macro: the keys, arguments and reply characters typed while it
// was recorded, one word each, and beside each word what it was.
constexpr int MACRO_WORDS = 256;
constexpr int MACRO_NONE = -1;
// How far a definition may have come before the next word of each kind is
// refused (and the definition abandoned), so that room is always left for
// the keys that end it.
constexpr int MACRO_KEY_LIMIT = 250;      // a command key but the end key: refused past this word
constexpr int MACRO_LITERAL_LIMIT = 252;  // the byte of insert-literally: refused past this word
constexpr int MACRO_REPLY_LIMIT = 253;    // a reply with its 0 word must end by this word

// What a recorded word was. A replay gives each reader only its own kind, so
// a question the recording never saw is not answered by the command keys
// that follow it, and a recorded answer is never run as keys.
enum class MacroWord : uint8_t {
  Key,       // a command key read by the command loop (Ctl-U before an argument too)
  Argument,  // the numeric argument after Ctl-U, when it fits 16 bits
  WideArgument,  // one of the four words, lowest first, of a wider argument
  Reply,     // a character of a reply typed into the echo line, or its ending 0
  Literal,   // the byte read by insert-literally
};

struct MacroState {
  std::array<uint16_t, MACRO_WORDS> macro_buffer{};
  std::array<MacroWord, MACRO_WORDS> macro_kind{};  // Key: the empty macro's 0 words are keys
  int macro_record = MACRO_NONE;  // index of the next word recorded, or none
  int macro_play = MACRO_NONE;    // index of the next word replayed, or none
  // Words the recorded macro holds. Replay and the readers of replies stop
  // here, so neither the end key nor a word left over from an older, longer
  // macro is ever taken as a key or an answer. Before any definition the
  // buffer's size bounds the replay; its first word is still 0 then, a key
  // that no binding holds, so the replay stops there at once.
  int macro_end = MACRO_WORDS;
  int macro_key_start = 0;        // where the words of the key being recorded begin
  // A reader wanted a word the recording does not hold there: past its end,
  // or a word of another kind (a reply where a command key was recorded).
  bool play_overrun = false;

  // Appends a word to the macro being defined; the callers check for room.
  void record_word(uint16_t word, MacroWord kind) {
    macro_kind[static_cast<size_t>(macro_record)] = kind;
    macro_buffer[static_cast<size_t>(macro_record++)] = word;
  }

  // Words a numeric argument takes: one for a count that fits 16 bits (as
  // a macro has always held it), four for a wider one.
  static int argument_words(int64_t n) { return n >= INT16_MIN && n <= INT16_MAX ? 1 : 4; }

  // Appends a numeric argument; the callers check for room.
  void record_argument(int64_t n) {
    if (argument_words(n) == 1) {
      record_word(static_cast<uint16_t>(n), MacroWord::Argument);
      return;
    }
    const auto bits = static_cast<uint64_t>(n);
    for (int i = 0; i < 4; ++i) record_word(static_cast<uint16_t>(bits >> (16 * i)), MacroWord::WideArgument);
  }

  // The numeric argument recorded next in the macro being replayed, in
  // either form; false as play_word says.
  bool play_argument(int64_t& n) {
    uint16_t word = 0;
    const bool wide = macro_play >= 0 && macro_play < macro_end && macro_play < MACRO_WORDS &&
                      macro_kind[static_cast<size_t>(macro_play)] == MacroWord::WideArgument;
    if (!wide) {
      if (!play_word(word, MacroWord::Argument)) return false;
      n = static_cast<int16_t>(word);
      return true;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      if (!play_word(word, MacroWord::WideArgument)) return false;
      bits |= uint64_t{word} << (16 * i);
    }
    n = static_cast<int64_t>(bits);
    return true;
  }

  // The next word of the macro being replayed, when it is of the kind the
  // reader wants: false otherwise, and the word is left. Not finding it
  // means the recording went another way here, and the replay is to stop
  // with ABORT.
  bool play_word(uint16_t& word, MacroWord kind) {
    if (macro_play == MACRO_NONE) return false;
    if (macro_play >= macro_end || macro_play >= MACRO_WORDS ||
        macro_kind[static_cast<size_t>(macro_play)] != kind) {
      play_overrun = true;
      return false;
    }
    word = macro_buffer[static_cast<size_t>(macro_play++)];
    return true;
  }
};

}  // namespace zimb
