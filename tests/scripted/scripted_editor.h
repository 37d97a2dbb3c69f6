// A whole editor on the scripted machine: start it, type keys by their names
// ("Esc,S", "Ctl-X,Ctl-S", "F1", "Return") or as text, run the command loop
// until the keys are used up, and read the screen, the echo line and the state.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/command_loop.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "store/invariants.h"
#include "term/keyboard.h"

namespace zimb::test {

// The raw bytes a console delivers for one key name.
inline std::string key_bytes(const Editor& ed, std::string_view name) {
  if (name == "Esc") return "\x1b";
  if (name == "Return") return "\r";
  if (name == "Tab") return "\t";
  if (name == "Backspace") return "\b";
  if (name == "Rubout") return "\x7f";
  if (name == "Space") return " ";
  if (name.size() == 5 && name.substr(0, 4) == "Ctl-") {
    const char c = name[4];
    if (c >= '@' && c <= '_') return std::string(1, static_cast<char>(c - '@'));
    if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 1));
  }
  if (name.size() == 1) return std::string(name);
  // A special key of the console's table: 00h + scan code, or 1Fh + key byte.
  if (const SpecialKey* table = special_table(ed)) {
    for (const SpecialKey* row = table; row->code != 0; ++row) {
      if (name == row->name) {
        const char lead = ed.term.is_ibm ? '\0' : '\x1f';
        return std::string(1, lead) + static_cast<char>(row->code & 0xFF);
      }
    }
  }
  ADD_FAILURE() << "unknown key name " << name;
  return {};
}

// Row r of the list buffer, trailing blanks removed ("" past the end).
inline std::string list_row_text(const Editor& ed, int r) {
  const Line* h = ed.store.list_buffer->b_header;
  const Line* c = h->l_next;
  for (int i = 0; i < r && c != h; ++i) c = c->l_next;
  if (c == h) return "";
  std::string text(c->l_data, c->l_data + c->l_used);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The rows the list buffer holds.
inline int list_row_count(const Editor& ed) {
  int n = 0;
  const Line* h = ed.store.list_buffer->b_header;
  for (const Line* c = h->l_next; c != h; c = c->l_next) ++n;
  return n;
}

// The size of the scripted console's screen at start-up.
struct ScreenSize {
  int rows = 25;
  int cols = 80;
};

// Whether the scripted console says it shows colours (it does not unless asked).
enum class Colors { Off, On };

class ScriptedEditor {
 public:
  explicit ScriptedEditor(ConsoleKind kind = ConsoleKind::Ansi, std::vector<std::string> files = {},
                          ScreenSize size = {}, Colors colors = Colors::Off)
      : machine(kind), ed(machine) {
    machine.set_screen_size(size.rows, size.cols);
    machine.set_colors(colors == Colors::On);
    try {
      startup(ed, files);
    } catch (const ProgramExit& e) {
      exited = true;
      exit_status = e.status;
      exit_message = e.message;
    }
  }

  // Keys by name, separated by blanks; a comma joins the keys of one binding:
  // "Ctl-U 1 2 Ctl-F", "Ctl-X,Ctl-S", "Esc,Ctl-V".
  ScriptedEditor& keys(std::string_view names) {
    size_t i = 0;
    while (i < names.size()) {
      while (i < names.size() && names[i] == ' ') ++i;
      size_t j = i;
      while (j < names.size() && names[j] != ' ') ++j;
      std::string_view token = names.substr(i, j - i);
      size_t k = 0;
      while (k < token.size()) {
        size_t comma = token.find(',', k + 1);  // a key named "," is one character
        if (comma == std::string_view::npos) comma = token.size();
        machine.push_bytes(key_bytes(ed, token.substr(k, comma - k)));
        k = comma + 1;
      }
      i = j;
    }
    return *this;
  }
  // Text typed as it stands, byte by byte.
  ScriptedEditor& type(std::string_view text) {
    machine.push_bytes(text);
    return *this;
  }
  ScriptedEditor& bytes(std::string_view raw) {
    machine.push_bytes(raw);
    return *this;
  }

  // The screen changes its size after the keys pushed so far, as a terminal
  // is resized between keys.
  ScriptedEditor& resize(int rows, int cols) {
    machine.push_resize(rows, cols);
    return *this;
  }

  // Runs the command loop until the keys (and changes of size) are used up,
  // a byte the keyboard read ahead of the console's queue included, then
  // updates the screen.
  ScriptedEditor& run() {
    try {
      while (!exited && (keys_waiting() || machine.resizes_left() > 0 || machine.file_changes_left() > 0)) {
        if (keys_waiting()) {
          command_loop_step(ed);
          continue;
        }
        try {
          command_loop_step(ed);  // takes the change of size or file, then finds no key
        } catch (const ScriptExhausted&) {
        }
      }
      if (!exited) redisplay(ed);
    } catch (const ProgramExit& e) {
      exited = true;
      exit_status = e.status;
      exit_message = e.message;
    }
    const std::string broken = check_invariants(ed);
    EXPECT_EQ(broken, "") << "store invariants broken";
    return *this;
  }

  // A key still to be read: in the console's queue or read ahead from it.
  bool keys_waiting() const { return machine.keys_left() > 0 || ed.term.typeahead_key != 0; }

  // The virtual screen's row as the editor drew it.
  std::string row(int r) const {
    const auto& text = ed.screen.virtual_screen[r].v_text;
    return std::string(text.begin(), text.end());
  }
  // The echo line without its trailing blanks.
  std::string echo() const {
    std::string text = row(ed.term.screen_rows - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  ScriptedMachine machine;
  Editor ed;
  bool exited = false;
  int exit_status = -1;
  std::string exit_message;
};

}  // namespace zimb::test
