// The keys of the random-key soak: a seeded generator of real console keys
// (every bound command from the editor's own key map, prefixes, numeric
// arguments, terminal function keys, replies to the prompt on the screen) and
// the readable and exact forms in which a failing sequence is printed.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "defs.h"
#include "platform/console_kind.h"

namespace zimb {
struct Editor;
}

namespace zimb::test::soak {

// A small generator whose sequence is the same on every platform and library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // 0 .. n-1 (n > 0).
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
  // True with the given chance in percent.
  bool percent(unsigned p) { return below(100) < p; }
  template <typename T>
  const T& pick(const std::vector<T>& v) { return v[below(v.size())]; }

 private:
  uint64_t state_;
};

// Where a key of a run's log came from.
enum class Origin : char {
  Typed = 'k',      // the generator's (or the replayed script's) key
  Impatient = 'i',  // a Ctl-G typed because a command polled the keyboard too long
  WindDown = 'w',   // a key typed after the end of the stream to end the last command
  Event = 'e',      // no key: a note in the log (a new session, an exit)
};

// One key as the console delivers it; a reply typed on the bottom line is one
// key of several bytes. An event holds its text in bytes.
struct Token {
  std::string bytes;
  Origin origin = Origin::Typed;
};

// The command named here runs another program: no key, reply or binding the
// soak makes may reach it.
inline constexpr const char* SHELL_ESCAPE = "spawn-shell";

// What the editor waits for, read from the bottom row of the console and from
// whether the key is asked for by a reply editor (a prompt, the pattern
// entry, the replace query) or by the command loop and the commands.
enum class Waiting {
  Command, FileName, BufferName, CommandName, YesNo, ListChoice, Number, ValueType, Value, Pattern, ReplaceAnswer,
  Pause, StructureType, StructureAt, FieldValue, Description, Other
};
Waiting classify(bool in_reply, const std::string& bottom_row, int cursor_col);

// The bound commands of a console with the bytes of each of their keys, taken
// from a fresh editor's key map; only keys that the editor's own key reader
// turns back into the same code are kept. The shell escape is left out.
struct CommandKeys {
  std::string name;
  std::vector<std::string> keys;
  unsigned weight = 10;  // quits (which end the session) come less often
};
std::vector<CommandKeys> key_catalogue(ConsoleKind kind);
// The bytes that type code on a console (prefix bytes first), or "" when no
// key sequence reads as it.
std::string encode_key(KeyCode code, bool ibm_console);
// Command names a reply may name: every command but the shell escape.
std::vector<std::string> command_names_allowed(ConsoleKind kind);

// Files every run starts with, in its temporary directory (sizes 0, 1, 17, 300,
// and one of 70000 bytes that spans chunks and progress points).
struct SeedFile {
  const char* name;
  size_t size;
};
const std::vector<SeedFile>& seed_files();
// Files for the structure view, made beside them: a small ELF that maps
// whole (headers, program and section tables), a description that compiles
// and one with an error.
struct StructureFile {
  const char* name;
  std::string bytes;
};
const std::vector<StructureFile>& structure_files();
// The ELF among them, and where the user's own descriptions go (under the
// run's directory, which is HOME): one of them is compiled at the first use.
inline constexpr const char* SOAK_ELF = "tiny.elf";
inline constexpr const char* SOAK_CONFIG_HOME = ".config";
inline constexpr const char* SOAK_USER_DESCRIPTION = ".config/zimb/poke/soak.pk";
// Files named on the command line of a new session (0 to 3 of them); now and
// then the ELF first, and mapped is true when the session is to start by
// mapping it.
std::vector<std::string> session_files(Rng& rng, bool& mapped);

// A known fault the generator steers clear of unless asked not to: on the PC
// console the reply editor writes the last column of the bottom row by
// teletype, which scrolls the whole screen up a row behind the editor's back.
// Replies are kept short enough to end before that column.
inline constexpr int PC_LAST_SAFE_COLUMN = 78;

class KeyGenerator {
 public:
  // avoid_known_faults: keep away from the faults named above.
  KeyGenerator(uint64_t seed, ConsoleKind kind, bool avoid_known_faults = true);
  // The next key for what the editor waits for; ed is read, never changed.
  // reply_col is the console's cursor column (where a reply would start).
  std::string next(const Editor& ed, Waiting waiting, int reply_col);
  // Whether replies may name addresses from 2 GiB up: a write there makes a
  // sparse file of that size, which sessions with tiny chunks cannot read or
  // insert in any time worth waiting for.
  void allow_far_addresses(bool allow) { far_addresses_ = allow; }
  // The next keys are these, whatever the editor waits for (a session that
  // starts by mapping its ELF).
  void queue(std::vector<std::string> keys) { queued_ = std::move(keys); }

 private:
  std::string command_key();
  std::string numeric_argument();
  std::string data_key();
  std::string terminal_key();
  std::string odd_key();
  std::string paste();
  std::string file_reply();
  std::string buffer_reply(const Editor& ed);
  std::string command_name_reply();
  std::string pattern_key();
  // A key of the structure view's (or one that moves in its window), typed
  // more often while a structure is shown.
  std::string structure_key(const Editor& ed);
  std::string structure_type_reply(const Editor& ed);
  std::string keys_of(const std::string& name);
  // A reply's text, sometimes edited on the line before it is sent.
  std::string edited(std::string text);
  // Cuts a reply's text to the columns the console leaves it.
  std::string fitted(std::string text) const;
  // Keeps a token from typing the shell escape's key after a pending Ctl-X.
  std::string guarded(std::string bytes);

  Rng rng_;
  ConsoleKind kind_;
  bool avoid_known_faults_;
  int reply_room_ = 1000;  // columns a reply may take on the bottom row
  bool far_addresses_ = true;
  std::vector<CommandKeys> commands_;
  unsigned total_weight_ = 0;
  std::vector<std::string> names_;
  std::string last_bytes_;  // the bytes of the previous token, for the Ctl-X guard
  std::vector<std::string> queued_;  // keys typed next, first first
};

// "^X ^F f3.bin 1000 +1000 ^M": control bytes as caret pairs, PC and Wang keys
// by their names, a blank key as SP, a Ctl-G typed by impatience as [^G], one
// typed after the end of the stream as (^G), an event as {text}.
std::string readable(const std::vector<Token>& tokens, ConsoleKind kind);
// The typed keys as a C string literal, byte for byte.
std::string c_literal(const std::vector<Token>& tokens);

}  // namespace zimb::test::soak
