// The soak's keys: the catalogue of bound commands read from the editor's own
// key map, the generator that picks the next key for what the editor waits
// for, and the printed forms of a key sequence. The stream never holds the
// byte '/', so no reply can name a file outside the run's directory, and never
// the shell escape's key.
#include "scripted/soak_keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string_view>

#include "core/command_table.h"
#include "core/keys.h"
#include "display/screen.h"
#include "editor.h"
#include "platform/bracketed_paste.h"
#include "platform/key_translation.h"
#include "platform/scripted_machine.h"
#include "search/pattern_entry.h"
#include "store/store_state.h"
#include "structure/structure_state.h"
#include "term/keyboard.h"

namespace zimb::test::soak {

namespace {

constexpr char CTL_G = '\x07';
constexpr char CTL_Q = '\x11';
constexpr char CTL_U = '\x15';
constexpr char CTL_X = '\x18';
constexpr char ESC = '\x1b';
constexpr char CTL_CARET = '\x1e';
constexpr char WANG_LEAD = '\x1f';
constexpr char RETURN = '\r';

// Prompts of the reply editor, by what they ask for.
const char* const FILE_PROMPTS[] = {"Read file: ",  "Visit file: ", "View file (read only): ", "Write file: ",
                                    "Insert file: ", "File name: ", "Print to: ",              "Binding file: "};
const char* const BUFFER_PROMPTS[] = {"Buffer name: ", "Enter name of buffer to goto: ", "Yank from buffer: ",
                                      "Enter name of buffer to delete: ", "Save in buffer: "};
const char* const COMMAND_PROMPTS[] = {"Command to execute: ", "Function: "};
const char* const NUMBER_PROMPTS[] = {"Goto byte number: ", "Number of modifcations per update: "};

// Addresses typed after a file name, in every radix and out of range; the
// far ones (2 GiB and up) only where the session can afford them.
const std::vector<std::string> ADDRESSES = {"0",   "1",   "10",  "11", "FF",  "100", "12C", "1000",
                                            "-1",  "-5",  "zz",  "300", "777", "FFFFFFFFFFFFFFFF"};
const std::vector<std::string> FAR_ADDRESSES = {"7FFFFFFF", "80000000", "FFFFFFFF", "100000000",
                                                "12345678901234567890"};

const std::vector<std::string> NUMBERS = {
    "0",  "1",  "5",  "17", "FF", "12C", "777", "1000", "7FFF", "8000", "FFFF", "10000", "7FFFFFFF",
    "FFFFFFFFFFFFFFFF", "99999999999999999999", "-1", "-300", "x", ""};

const std::vector<std::string> OTHER_FILE_NAMES = {
    "nosuch.bin", ".", "..", "", "f300.bin.bak", "zimbrc", "a b", "-", "out.bin", "f1.bin.save"};

// xterm key sequences: cursor and editing keys and F1 to F12, with and without
// modifiers; each console turns them into its own key bytes (or passes them).
// And sequences no console has a key for (modifiers it lacks, F13 and up,
// CSI u keys, private and intermediate bytes, SS3 letters, the Linux
// console's F-keys, answer strings): each must be one bad key.
std::vector<std::string> terminal_sequences() {
  std::vector<std::string> seqs;
  const char* mods[] = {"", "2", "3", "5", "6"};
  for (char final_byte : std::string("ABCDHF")) {
    seqs.push_back(std::string("\x1b[") + final_byte);
    seqs.push_back(std::string("\x1bO") + final_byte);
    for (const char* m : mods)
      if (*m) seqs.push_back(std::string("\x1b[1;") + m + final_byte);
  }
  for (char final_byte : std::string("PQRS")) seqs.push_back(std::string("\x1bO") + final_byte);
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}) {
    for (const char* m : mods) {
      std::string s = "\x1b[" + std::to_string(n);
      if (*m) s += std::string(";") + m;
      seqs.push_back(s + "~");
    }
  }
  seqs.push_back("\x1b[Z");
  for (const char* unknown : {"\x1b[1;8A", "\x1b[25~", "\x1b[34;2~", "\x1b[97;5u", "\x1b[127;2u", "\x1b[?1;2c",
                              "\x1b[1 q", "\x1b[>0;95;0c", "\x1bOx", "\x1bO5j", "\x1b[[A", "\x1b[[Z",
                              "\x1b]11;rgb:0000/0000/0000\x07", "\x1b]10;?\x1b\\", "\x1bP1$r0m\x1b\\"})
    seqs.push_back(unknown);
  return seqs;
}

bool is_prefix_byte(uint8_t b) {
  return b == 0x00 || b == 0x18 || b == 0x1B || b == 0x1C || b == 0x1E || b == 0x1F;
}

// The text of the row in front of the cursor.
std::string before_cursor(const std::string& row, int col) {
  const size_t n = col < 0 ? 0 : std::min(row.size(), static_cast<size_t>(col));
  return row.substr(0, n);
}

template <size_t N>
bool any_prompt(const std::string& before, const char* const (&prompts)[N]) {
  for (const char* p : prompts)
    if (before.find(p) != std::string::npos) return true;
  return false;
}

bool starts_with(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Replaces every '/' so that no name typed anywhere leaves the directory.
std::string without_slash(std::string s) {
  std::replace(s.begin(), s.end(), '/', '.');
  return s;
}

}  // namespace

uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// A Pause is recognised anywhere; the rest only while a reply editor asks.
// Prompts are found in the row in front of the cursor, where the reply starts
// (bind-to-key writes its prompt after the message before it).
Waiting classify(bool in_reply, const std::string& row, int cursor_col) {
  if (row.find("Hit Ctl-G to continue") != std::string::npos) return Waiting::Pause;
  if (!in_reply) return Waiting::Command;
  if (starts_with(row, SEARCH_LABEL) || starts_with(row, BACK_SEARCH_LABEL) || starts_with(row, REPLACE_LABEL))
    return Waiting::Pattern;
  if (starts_with(row, "Found at ")) return Waiting::ReplaceAnswer;
  const std::string before = before_cursor(row, cursor_col);
  if (any_prompt(before, COMMAND_PROMPTS)) return Waiting::CommandName;
  if (before.find("[y/n]? ") != std::string::npos) return Waiting::YesNo;
  if (before.find("G(oto) or K(ill) S(ave)") != std::string::npos) return Waiting::ListChoice;
  if (any_prompt(before, NUMBER_PROMPTS)) return Waiting::Number;
  if (before.find("Value type: ") != std::string::npos) return Waiting::ValueType;
  if (before.find("Value as ") != std::string::npos) return Waiting::Value;
  if (starts_with(before, "Type: ")) return Waiting::StructureType;
  if (starts_with(before, "At: ")) return Waiting::StructureAt;
  if (starts_with(before, "Value for ")) return Waiting::FieldValue;
  if (starts_with(before, "Description file: ")) return Waiting::Description;
  if (any_prompt(before, BUFFER_PROMPTS)) return Waiting::BufferName;
  if (any_prompt(before, FILE_PROMPTS)) return Waiting::FileName;
  return Waiting::Other;
}

// Prefix bytes first (Ctl-X, then Esc), then the key: a control key as its
// byte (or Ctl-^ and the character, for the codes a control byte cannot give
// because the byte is itself a prefix), a Wang key as 1Fh and its byte, a PC
// key as 00h and its scan code, a terminal function key as Esc [ and its byte.
std::string encode_key(KeyCode code, bool ibm_console) {
  if ((code & KEY_FN) == KEY_FN) return std::string("\x1b[") + static_cast<char>(code & 0xFF);
  if (ibm_console && code >= 0x480 && code <= 0x4FF) return std::string(1, '\0') + static_cast<char>(code & 0xFF);
  std::string prefix;
  KeyCode c = code;
  if (c & KEY_CTLX) {
    prefix += CTL_X;
    c = static_cast<KeyCode>(c & ~KEY_CTLX);
  }
  if (c & KEY_ESC) {
    prefix += ESC;
    c = static_cast<KeyCode>(c & ~KEY_ESC);
  }
  const auto low = static_cast<uint8_t>(c & 0xFF);
  if (c & KEY_CTL) {
    if (low >= 0x80) return prefix + WANG_LEAD + static_cast<char>(low);
    if (low >= 0x40 && low <= 0x5F && !is_prefix_byte(static_cast<uint8_t>(low - 0x40)))
      return prefix + static_cast<char>(low - 0x40);
    if (low >= 0x20 && low <= 0x7E) return prefix + CTL_CARET + static_cast<char>(low);
    return prefix + WANG_LEAD + static_cast<char>(low);
  }
  if (is_prefix_byte(low)) return "";
  return prefix + static_cast<char>(low);
}

// A fresh editor of the console kind, set up as far as its key map.
struct ProbeEditor {
  explicit ProbeEditor(ConsoleKind kind) : machine(kind), ed(machine) {
    detect_machine(ed);
    vt_init(ed);
    command_setup(ed);
  }
  // The code the editor's key reader makes of bytes, or none when the bytes
  // are not exactly one key.
  bool reads_as(const std::string& bytes, KeyCode& code) {
    machine.push_bytes(bytes);
    try {
      code = get_key(ed);
    } catch (const ScriptExhausted&) {
      return false;
    }
    const bool whole = machine.keys_left() == 0;
    while (machine.keys_left() > 0) machine.dos_input_no_echo();
    return whole;
  }
  ScriptedMachine machine;
  Editor ed;
};

std::vector<CommandKeys> key_catalogue(ConsoleKind kind) {
  ProbeEditor probe(kind);
  std::map<std::string, CommandKeys> by_name;
  for (KeyCode code = 0; code < KEY_MAP_SIZE; ++code) {
    const CommandEntry* e = probe.ed.keys.key_map[code];
    if (e == nullptr || std::strcmp(e->c_name, SHELL_ESCAPE) == 0) continue;
    if (code >= 0x20 && code <= 0x7E) continue;  // typed data: the generator's data keys
    const std::string bytes = encode_key(code, probe.ed.term.is_ibm != 0);
    KeyCode read = 0;
    if (bytes.empty() || bytes.find('/') != std::string::npos || !probe.reads_as(bytes, read) || read != code)
      continue;
    CommandKeys& ck = by_name[e->c_name];
    ck.name = e->c_name;
    ck.keys.push_back(bytes);
    if (starts_with(ck.name, "quit")) ck.weight = 1;
  }
  std::vector<CommandKeys> out;
  for (auto& [name, ck] : by_name) out.push_back(std::move(ck));
  return out;
}

std::vector<std::string> command_names_allowed(ConsoleKind kind) {
  ProbeEditor probe(kind);
  std::vector<std::string> names;
  for (const char* name : command_names(probe.ed))
    if (std::strcmp(name, SHELL_ESCAPE) != 0) names.emplace_back(name);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

const std::vector<SeedFile>& seed_files() {
  static const std::vector<SeedFile> files = {
      {"f0.bin", 0}, {"f1.bin", 1}, {"f17.bin", 17}, {"f300.bin", 300}, {"f70000.bin", 70000}};
  return files;
}

namespace {

// A little-endian field of an ELF header: its place, width and value.
struct ElfField {
  size_t at;
  int width;
  uint64_t value;
};

void put_fields(std::string& b, size_t base, std::initializer_list<ElfField> fields) {
  for (const ElfField& f : fields)
    for (int i = 0; i < f.width; ++i) b[base + f.at + static_cast<size_t>(i)] = static_cast<char>(f.value >> (8 * i));
}

// An ELF of 472 bytes, 64-bit and little-endian: the header, two program
// headers, a little code, the section names and four section headers.
std::string tiny_elf() {
  std::string b(472, '\0');
  b.replace(0, 8, "\x7f" "ELF\x02\x01\x01\x00", 8);
  // Type, machine, version, entry, the tables' places, sizes and counts.
  put_fields(b, 0, {{16, 2, 2}, {18, 2, 0x3E}, {20, 4, 1}, {24, 8, 0x4000B0}, {32, 8, 64}, {40, 8, 216},
                    {52, 2, 64}, {54, 2, 56}, {56, 2, 2}, {58, 2, 64}, {60, 2, 4}, {62, 2, 3}});
  // Program headers (type, flags, offset, addresses, sizes, alignment): the
  // table itself, and one load of the whole file.
  put_fields(b, 64, {{0, 4, 6}, {4, 4, 4}, {8, 8, 64}, {16, 8, 0x400040}, {24, 8, 0x400040}, {32, 8, 112},
                     {40, 8, 112}, {48, 8, 8}});
  put_fields(b, 120, {{0, 4, 1}, {4, 4, 5}, {8, 8, 0}, {16, 8, 0x400000}, {24, 8, 0x400000}, {32, 8, 472},
                      {40, 8, 472}, {48, 8, 0x1000}});
  b.replace(176, 9, "\xb8\x3c\x00\x00\x00\x31\xff\x0f\x05", 9);  // exit(0)
  const char names[] = "\0.text\0.shstrtab\0.note";
  b.replace(192, sizeof names, names, sizeof names);
  // Section headers after the null one at 216 (name, type, flags, address,
  // offset, size, alignment): the code, a note, the names.
  const uint64_t sections[3][7] = {{1, 1, 6, 0x4000B0, 176, 16, 16},
                                   {17, 7, 2, 0x4000B0, 176, 0, 4},
                                   {7, 3, 0, 0, 192, sizeof names, 1}};
  for (size_t i = 0; i < 3; ++i) {
    const uint64_t* h = sections[i];
    put_fields(b, 216 + 64 * (i + 1),
               {{0, 4, h[0]}, {4, 4, h[1]}, {8, 8, h[2]}, {16, 8, h[3]}, {24, 8, h[4]}, {32, 8, h[5]}, {48, 8, h[6]}});
  }
  return b;
}

}  // namespace

const std::vector<StructureFile>& structure_files() {
  static const std::vector<StructureFile> files = {
      {SOAK_ELF, tiny_elf()},
      {"good.pk", "type Soak_Pair = struct { uint<8> first; uint<8> second; };\n"
                  "type Soak_Header = struct { uint<16> count; Soak_Pair[count] pairs; };\n"},
      {"bad.pk", "type Soak_Fine = struct { uint<8> x; };\n\ntype Soak_Broken = struct { no_such_type y; };\n"},
      {SOAK_USER_DESCRIPTION, "type Soak_Word = struct { uint<32> w : w != 0xFFFFFFFF; };\n"},
  };
  return files;
}

KeyGenerator::KeyGenerator(uint64_t seed, ConsoleKind kind, bool avoid_known_faults)
    : rng_(seed * 4 + static_cast<uint64_t>(kind)), kind_(kind), avoid_known_faults_(avoid_known_faults),
      commands_(key_catalogue(kind)),
      names_(command_names_allowed(kind)) {
  for (const CommandKeys& ck : commands_) total_weight_ += ck.weight;
}

std::vector<std::string> session_files(Rng& rng, bool& mapped) {
  std::vector<std::string> files;
  mapped = false;
  if (rng.percent(25)) {
    files.emplace_back(SOAK_ELF);
    mapped = rng.percent(80);
  }
  const size_t n = rng.below(4 - files.size());
  for (size_t i = 0; i < n; ++i) {
    if (rng.percent(10)) {
      files.emplace_back("new1.bin");
    } else {
      files.emplace_back(rng.pick(seed_files()).name);
    }
  }
  return files;
}

std::string KeyGenerator::next(const Editor& ed, Waiting waiting, int reply_col) {
  reply_room_ = avoid_known_faults_ && kind_ == ConsoleKind::Ibm ? PC_LAST_SAFE_COLUMN + 1 - reply_col : 1000;
  std::string key;
  if (!queued_.empty()) {
    key = queued_.front();
    queued_.erase(queued_.begin());
    return guarded(without_slash(key));
  }
  switch (waiting) {
    case Waiting::Pause:
      key = rng_.percent(85) ? std::string(1, CTL_G) : command_key();
      break;
    case Waiting::FileName:
      key = file_reply();
      break;
    case Waiting::BufferName:
      key = buffer_reply(ed);
      break;
    case Waiting::CommandName:
      key = command_name_reply();
      break;
    case Waiting::Number:
      key = edited(fitted(rng_.pick(NUMBERS)));
      break;
    case Waiting::ValueType: {
      // Whole names, names completed with a blank, and names of no type.
      static const std::vector<std::string> answers = {"u8\r",   "i8\r",    "u16be\r", "i32le\r", "u64be\r",
                                                       "f32le\r", "f64be\r", "i64le\r", "u1 be\r", "f6 be\r",
                                                       "x\r",     "\r",      "\x07"};
      key = rng_.pick(answers);
      break;
    }
    case Waiting::Value: {
      static const std::vector<std::string> values = {"-128", "255",  "0x7fff", "0xFFFFFFFFFFFFFFFF", "-1",
                                                      "1e308", "1e39", "inf",   "nan",                "1.5",
                                                      "-0",    "12x",  " 7 ",   ""};
      key = rng_.percent(50) ? edited(fitted(rng_.pick(values))) : edited(fitted(rng_.pick(NUMBERS)));
      break;
    }
    case Waiting::YesNo: {
      static const std::vector<std::string> answers = {"y\r", "y\r", "y\r", "n\r", "n\r", "Y\r", "yes\r",
                                                       "N\r", "x\r", "\r", "\x07"};
      key = rng_.pick(answers);
      break;
    }
    case Waiting::ListChoice: {
      static const std::vector<std::string> answers = {"g\r", "k\r", "s\r", "G\r", "K\r", "S\r", "x\r", "\r", "\x07"};
      key = rng_.pick(answers);
      break;
    }
    case Waiting::ReplaceAnswer: {
      static const std::vector<std::string> answers = {"r", "R", "s", "S", "a", "A", "o", "O", "q", "Q", " ",
                                                       ",", "n", "!", ".", "\x07", "x", "\r"};
      key = rng_.percent(90) ? rng_.pick(answers) : command_key();
      break;
    }
    case Waiting::Pattern:
      key = pattern_key();
      break;
    case Waiting::StructureType:
      key = structure_type_reply(ed);
      break;
    case Waiting::StructureAt: {
      static const std::vector<std::string> places = {"", "", "0", "10", "40", "78", "D8", "1D8", "1FE"};
      key = edited(fitted(rng_.percent(70) ? rng_.pick(places) : rng_.pick(ADDRESSES)));
      break;
    }
    case Waiting::FieldValue: {
      static const std::vector<std::string> values = {"0",  "1",    "7",      "3E",   "FFFF", "FFFFFFFF", "-1",
                                                      "40", "10#B", "\"ab\"", "x",    "1; 2", "",         " 5 "};
      key = rng_.percent(70) ? edited(fitted(rng_.pick(values))) : edited(fitted(rng_.pick(NUMBERS)));
      break;
    }
    case Waiting::Description: {
      static const std::vector<std::string> names = {"good.pk", "good.pk", "bad.pk", "bad.pk", "nosuch.pk",
                                                     "f17.bin", SOAK_ELF, ""};
      key = edited(fitted(rng_.pick(names)));
      break;
    }
    case Waiting::Other: {
      // A prompt not recognised, perhaps a command name's cut short on the
      // row: never a blank, which would complete a command name.
      const size_t r = rng_.below(100);
      if (r < 30) {
        key = data_key();
        if (key == " ") key = "_";
      } else {
        key = r < 45 ? std::string(1, RETURN) : r < 55 ? std::string(1, CTL_G) : command_key();
      }
      break;
    }
    case Waiting::Command: {
      // A structure shown gets its keys more often, the more when its window
      // is current.
      const Buffer* view = ed.store.structure_buffer;
      const unsigned structure_share = view == nullptr ? 2 : ed.store.current_buffer == view ? 30 : 8;
      if (rng_.percent(structure_share)) {
        key = structure_key(ed);
        break;
      }
      const size_t r = rng_.below(100);
      if (r < 45) {
        key = command_key();
      } else if (r < 57) {
        key = numeric_argument() + command_key();
      } else if (r < 72) {
        key = data_key();
      } else if (r < 78) {
        key = terminal_key();
      } else if (r < 79) {
        key = paste();
      } else if (r < 85) {
        key = std::string(1, CTL_G);
      } else if (r < 91) {
        key = odd_key();
      } else if (r < 94) {
        key = std::string(1, static_cast<char>(1 + rng_.below(255)));
      } else {
        static const std::vector<std::string> edits = {"\r", "\b", "\x7f", "\t", " "};
        key = rng_.pick(edits);
      }
      break;
    }
  }
  return guarded(without_slash(key));
}

// One of the command's keys on this console, or Ctl-G when it has none.
std::string KeyGenerator::keys_of(const std::string& name) {
  for (const CommandKeys& ck : commands_)
    if (ck.name == name) return rng_.pick(ck.keys);
  return std::string(1, CTL_G);
}

std::string KeyGenerator::structure_key(const Editor& ed) {
  const bool in_view = ed.store.structure_buffer != nullptr && ed.store.current_buffer == ed.store.structure_buffer;
  static const std::vector<std::string> in_view_keys = {
      "structure-toggle", "structure-toggle", "structure-toggle", "move-forw-line", "move-forw-line",
      "move-forw-line",   "move-back-line",   "move-to-end",      "move-forw-page", "structure-follow",
      "structure-set-field", "change-window-forw"};
  static const std::vector<std::string> anywhere_keys = {"structure-map", "structure-map", "structure-follow",
                                                         "structure-set-field", "structure-toggle"};
  const size_t r = rng_.below(100);
  if (r < 8) return keys_of("extended-command") + CTL_U + "structure-load" + RETURN;
  if (r < 20) return keys_of("structure-map");
  return keys_of(rng_.pick(in_view ? in_view_keys : anywhere_keys));
}

// The format recognised (an empty reply), a type of the descriptions the
// soak's files hold or the engine has loaded, one completed from its start,
// or a name of none.
std::string KeyGenerator::structure_type_reply(const Editor& ed) {
  static const std::vector<std::string> types = {"",           "",           "",          "Elf64_File", "Elf64_File",
                                                 "Elf64_Ehdr", "Elf64_Shdr", "Elf64_Phdr", "Elf32_File", "MBR",
                                                 "Soak_Pair",  "Soak_Header", "Soak_Word", "No_Such_Type"};
  const size_t r = rng_.below(100);
  if (r < 5) return std::string(1, CTL_G);
  if (r < 15) return "Elf64_ ";  // a blank completes as far as the choices agree
  if (r < 30 && ed.structure.engine != nullptr) {
    const std::vector<std::string> loaded = ed.structure.engine->struct_types();
    if (!loaded.empty()) return edited(fitted(rng_.pick(loaded)));
  }
  return edited(fitted(rng_.pick(types)));
}

std::string KeyGenerator::command_key() {
  size_t w = rng_.below(total_weight_);
  for (const CommandKeys& ck : commands_) {
    if (w < ck.weight) {
      std::string key = rng_.pick(ck.keys);
      // After Esc or Ctl-X a letter is folded to upper case: type either.
      const auto last = static_cast<unsigned char>(key.back());
      if (key.size() == 2 && (key[0] == ESC || key[0] == CTL_X) && last >= 'A' && last <= 'Z' && rng_.percent(50))
        key.back() = static_cast<char>(last + 0x20);
      return key;
    }
    w -= ck.weight;
  }
  return std::string(1, CTL_G);
}

// Ctl-U alone (4), repeated (powers of 4 that wrap the 16-bit argument), with
// digits from 0 to far past 32767, and negative.
std::string KeyGenerator::numeric_argument() {
  static const std::vector<std::string> numbers = {
      "0", "1", "2", "3", "7", "16", "100", "255", "256", "1000", "4096", "32767", "32768", "65535", "65536",
      "99999", "123456789", "2147483648"};
  std::string arg(1, CTL_U);
  const size_t form = rng_.below(10);
  if (form < 2) return arg;
  if (form < 4) return arg + std::string(1 + rng_.below(9), CTL_U);
  if (form < 5) arg += CTL_U;
  if (form >= 8) arg += '-';
  if (form == 9 && rng_.percent(30)) return arg;
  return arg + rng_.pick(numbers);
}

std::string KeyGenerator::data_key() {
  static const std::string hex = "0123456789abcdefABCDEF";
  if (rng_.percent(60)) return std::string(1, hex[rng_.below(hex.size())]);
  return std::string(1, static_cast<char>(0x20 + rng_.below(0x5F)));
}

std::string KeyGenerator::terminal_key() {
  static const std::vector<std::string> seqs = terminal_sequences();
  std::string_view input = rng_.pick(seqs);
  const KeyStyle style = key_style(kind_);
  std::string out;
  while (!input.empty()) {
    const TranslatedKey t = translate_key(style, input, true);
    out += t.bytes;
    input.remove_prefix(t.used == 0 ? input.size() : t.used);
  }
  return out;
}

// A bracketed paste as the terminal sends it, pushed through the host's key
// translation: digits, blanks, and now and then any byte, control bytes and
// the quit keys included, which must go in as data or stop the paste.
std::string KeyGenerator::paste() {
  static const std::string common = "0123456789abcdefABCDEF  \t\r\n";
  std::string text;
  for (size_t n = rng_.below(40); n > 0; --n)
    text += rng_.percent(85) ? common[rng_.below(common.size())] : static_cast<char>(rng_.below(256));
  if (rng_.percent(10)) text += "\x18\x03";
  return std::string(PASTE_START) + text + std::string(PASTE_END);
}

// Keys that are bound to nothing or that only other consoles have: a prefix
// and any byte, a PC or Wang key of any code, an Esc [ sequence.
std::string KeyGenerator::odd_key() {
  static const std::string prefixes[] = {"\x1b", "\x18", "\x1e", "\x1c", "\x1b[", "\x18\x1b", "\x1b\x1b", "\x1e\x1e"};
  const auto any = static_cast<char>(rng_.below(256));
  switch (rng_.below(4)) {
    case 0: return std::string(1, '\0') + any;
    case 1: return std::string(1, WANG_LEAD) + any;
    default: return prefixes[rng_.below(std::size(prefixes))] + static_cast<char>(1 + rng_.below(255));
  }
}

// A reply's text and every edit made to it here stay within reply_room_
// columns: a quoted control byte shows as two, so does the ^G of a Ctl-G
// that gives the reply up, and "garbage" takes seven.
std::string KeyGenerator::fitted(std::string text) const {
  const int room = std::max(0, reply_room_ - 4);
  if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
  return text;
}

std::string KeyGenerator::edited(std::string text) {
  const size_t r = rng_.below(100);
  if (r < 8) {
    text = "zz\b\b" + text;  // typed wrong, rubbed out
  } else if (r < 12 && reply_room_ >= 9) {
    text = "garbage" + std::string(1, CTL_U) + text;  // the line erased and typed again
  } else if (r < 15) {
    text += std::string(1, CTL_Q) + static_cast<char>(1 + rng_.below(0x1E));  // a quoted control byte
  } else if (r < 17) {
    text += "\x7f\x7f";
  }
  if (rng_.percent(8)) return text + CTL_G;
  return text + RETURN;
}

std::string KeyGenerator::file_reply() {
  std::string name;
  const size_t r = rng_.below(100);
  if (r < 70) {
    name = rng_.pick(seed_files()).name;
  } else if (r < 82) {
    static const std::vector<std::string> fresh = {"new1.bin", "new2.bin", "out.bin"};
    name = rng_.pick(fresh);
  } else if (r < 97) {
    name = rng_.pick(OTHER_FILE_NAMES);
  } else {
    name = std::string(40 + rng_.below(60), 'x');  // longer than the field
  }
  auto address = [this] {
    return far_addresses_ && rng_.percent(25) ? rng_.pick(FAR_ADDRESSES) : rng_.pick(ADDRESSES);
  };
  if (rng_.percent(30)) {
    name += " " + address();
    if (rng_.percent(70)) name += (rng_.percent(50) ? " +" : " ") + address();
  }
  return edited(fitted(name));
}

std::string KeyGenerator::buffer_reply(const Editor& ed) {
  std::vector<std::string> existing;
  for (const Buffer* b = ed.store.buffer_list; b != nullptr; b = b->b_next) existing.push_back(b->b_bname);
  const size_t r = rng_.below(100);
  std::string name;
  if (r < 60 && !existing.empty()) {
    name = rng_.pick(existing);
  } else if (r < 85) {
    static const std::vector<std::string> fresh = {"b1", "b2", "scratch", "main", "save-buffer", "f300.bin"};
    name = rng_.pick(fresh);
  } else if (r < 92) {
    name = "abcdefghijklmnopqrstu";
  } else if (r < 96) {
    name = "";
  } else {
    name = data_key() + data_key() + data_key();
  }
  return edited(fitted(name));
}

// The line is erased first (Ctl-U), so completion only ever extends what is
// typed here; a prefix is never one of the shell escape's, so completing it
// cannot reach that command.
std::string KeyGenerator::command_name_reply() {
  std::string reply(1, CTL_U);
  const std::string& name = rng_.pick(names_);
  const size_t r = rng_.below(100);
  if (r < 70) return reply + name + RETURN;
  if (r < 85) {
    std::string prefix = name.substr(0, 1 + rng_.below(name.size()));
    if (std::string_view(SHELL_ESCAPE).substr(0, prefix.size()) == prefix) return reply + name + RETURN;
    return reply + prefix + ' ';
  }
  if (r < 93) return reply + "no-such-command" + RETURN;
  if (r < 97) return reply + CTL_G;
  return reply + RETURN;
}

std::string KeyGenerator::pattern_key() {
  static const std::string digits = "0123456789abcdefABCDEF";
  const size_t r = rng_.below(100);
  if (r < 45) return std::string(1, digits[rng_.below(digits.size())]);
  if (r < 53) return "?";
  if (r < 65) return std::string(1, RETURN);
  if (r < 70) return std::string(1, CTL_G);
  if (r < 74) return "\x12";  // Ctl-R: the last pattern
  if (r < 78) return data_key();
  return command_key();
}

// Ctl-X followed by C runs the shell escape, and so do the ways of typing
// Ctl-X: the byte 18h, Ctl-^ X, the Wang key 158h (1Fh 58h). A 'c' or 'C'
// while such a prefix may be pending becomes 'b'. The state is carried from
// the previous key, since a key may end in a prefix.
std::string KeyGenerator::guarded(std::string bytes) {
  enum { NORMAL, AFTER_CTL_X, AFTER_CARET, AFTER_LEAD } state = NORMAL;
  const std::string all = last_bytes_ + bytes;
  const size_t first_new = last_bytes_.size();
  std::string out;
  for (size_t i = 0; i < all.size(); ++i) {
    char b = all[i];
    if (state == AFTER_CTL_X && (b == 'c' || b == 'C')) b = 'b';
    if (i >= first_new) out += b;
    if (state == AFTER_LEAD) {
      state = b == 0x58 ? AFTER_CTL_X : NORMAL;
    } else if (b == CTL_X) {
      state = AFTER_CTL_X;
    } else if (b == CTL_CARET) {
      state = AFTER_CARET;
    } else if (b == WANG_LEAD) {
      state = AFTER_LEAD;
    } else if (state == AFTER_CARET && (b == 'x' || b == 'X')) {
      state = AFTER_CTL_X;
    } else {
      state = NORMAL;
    }
  }
  last_bytes_ = out.size() > 4 ? out.substr(out.size() - 4) : out;
  return out;
}

namespace {

// The name of the PC or Wang key code on this console, or "".
std::string special_key_name(const Editor& ed, KeyCode code) {
  const char* name = special_name(ed, code);
  return name != nullptr ? name : "";
}

void hex_byte(std::string& out, uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", b);
  out += text;
}

}  // namespace

std::string readable(const std::vector<Token>& tokens, ConsoleKind kind) {
  ProbeEditor probe(kind);
  std::string out;
  auto piece = [&out](const std::string& p) {
    if (!out.empty()) out += ' ';
    out += p;
  };
  for (const Token& t : tokens) {
    if (t.origin == Origin::Event) {
      piece("{" + t.bytes + "}");
      continue;
    }
    if (t.origin == Origin::Impatient) {
      piece("[^G]");
      continue;
    }
    if (t.origin == Origin::WindDown) {
      piece("(" + readable({Token{t.bytes}}, kind) + ")");
      continue;
    }
    if (t.bytes == " ") {
      piece("SP");
      continue;
    }
    std::string text;  // a run of printable bytes within the key
    auto flush = [&] {
      if (!text.empty()) piece(text);
      text.clear();
    };
    const std::string& s = t.bytes;
    for (size_t i = 0; i < s.size(); ++i) {
      const auto b = static_cast<uint8_t>(s[i]);
      if ((b == 0x00 || b == 0x1F) && i + 1 < s.size()) {
        flush();
        const auto second = static_cast<uint8_t>(s[i + 1]);
        const KeyCode code = b == 0x00 ? static_cast<KeyCode>(0x480 | second) : static_cast<KeyCode>(0x100 + second);
        std::string name = special_key_name(probe.ed, code);
        if (name.empty()) {
          name = b == 0x00 ? "00 " : "1F ";
          hex_byte(name, second);
        }
        piece("<" + name + ">");
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        flush();
        piece(std::string("^") + static_cast<char>(b ^ 0x40));
      } else if (b >= 0x80) {
        flush();
        std::string h = "\\x";
        hex_byte(h, b);
        piece(h);
      } else {
        text += static_cast<char>(b);
      }
    }
    flush();
  }
  return out;
}

std::string c_literal(const std::vector<Token>& tokens) {
  std::string out = "\"";
  for (const Token& t : tokens) {
    if (t.origin != Origin::Typed) continue;  // the soak's own keys and notes, not the script
    for (char c : t.bytes) {
      const auto b = static_cast<uint8_t>(c);
      if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
        out += c;
      } else {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\%03o", b);
        out += esc;
      }
    }
  }
  return out + "\"";
}

}  // namespace zimb::test::soak
