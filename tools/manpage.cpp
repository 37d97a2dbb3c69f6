// Builds the manual page's key list from the program's own command table and
// key map, so the page cannot name a key the program does not bind, and fills
// the page's template with it.
#include "manpage.h"

#include <map>
#include <vector>

#include "core/command_table.h"
#include "core/keys.h"
#include "core/program_args.h"
#include "display/screen.h"
#include "editor.h"
#include "platform/scripted_machine.h"
#include "term/keyboard.h"

namespace zimb {

const char* const MANPAGE_KEYS_MARKER = "@KEYS@";
const char* const MANPAGE_VERSION_MARKER = "@VERSION@";

namespace {

constexpr KeyCode FIRST_PRINTABLE = 0x20;
constexpr KeyCode LAST_PRINTABLE = 0x7E;

// The keys one command is bound to, in key-code order, and what it does.
struct CommandKeys {
  std::string description;
  std::vector<std::string> plain;      // keys every console has
  std::vector<std::string> pc;         // the PC console's special keys
  std::vector<std::string> printable;  // printable characters bound to it
};

std::string bold_list(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) {
    if (!text.empty()) text += ", ";
    text += "\\fB" + roff_escape(key) + "\\fP";
  }
  return text;
}

// The item's body: "Ctl-G, Esc,Ctl-G; PC: F10", or "none" when unbound.
std::string keys_line(const CommandKeys& keys) {
  // A command that every printable character runs (the one that types the
  // character itself) says so instead of naming 95 keys.
  const bool all_printable = keys.printable.size() == LAST_PRINTABLE - FIRST_PRINTABLE + 1u;
  std::vector<std::string> named = keys.plain;
  if (!all_printable) named.insert(named.end(), keys.printable.begin(), keys.printable.end());
  std::string text = bold_list(named);
  if (all_printable) text += text.empty() ? "every printable character" : " and every printable character";
  if (!keys.pc.empty()) text += (text.empty() ? "PC: " : "; PC: ") + bold_list(keys.pc);
  return text.empty() ? "none" : text;
}

}  // namespace

std::string roff_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A fresh editor on the PC console is set up as start-up does it, short of
// reading any bindings file, and its key map is read key by key.
std::string manpage_key_list() {
  ScriptedMachine machine(ConsoleKind::Ibm);
  Editor ed(machine);
  detect_machine(ed);
  vt_init(ed);
  command_setup(ed);

  std::map<std::string, CommandKeys> commands;
  for (int i = 0; i < default_table_size(); ++i) {
    const DefaultBinding& row = default_table()[i];
    commands[row.name].description = row.description;
  }
  for (int code = 0; code < KEY_MAP_SIZE; ++code) {
    const CommandEntry* e = ed.keys.key_map[static_cast<size_t>(code)];
    if (e == nullptr) continue;
    CommandKeys& keys = commands[e->c_name];
    const auto key = static_cast<KeyCode>(code);
    std::vector<std::string>& list = key >= FIRST_PRINTABLE && key <= LAST_PRINTABLE ? keys.printable
                                     : (key & KEY_SPECIAL) != 0                       ? keys.pc
                                                                                      : keys.plain;
    list.push_back(key_name(ed, key));
  }

  std::string list;
  for (const auto& [name, keys] : commands)
    list += ".TP\n.B " + roff_escape(name) + "\n" + keys_line(keys) + "\n.br\n" + roff_escape(keys.description) + "\n";
  return list;
}

std::string manpage_from_template(const std::string& page_template, std::string& why) {
  const std::string marker_line = std::string(MANPAGE_KEYS_MARKER) + "\n";
  const size_t at = page_template.find(marker_line);
  if (at == std::string::npos || (at > 0 && page_template[at - 1] != '\n')) {
    why = std::string("the template has no line ") + MANPAGE_KEYS_MARKER;
    return {};
  }
  std::string page = page_template.substr(0, at) + manpage_key_list() + page_template.substr(at + marker_line.size());
  const std::string version_marker = MANPAGE_VERSION_MARKER;
  for (size_t v = page.find(version_marker); v != std::string::npos; v = page.find(version_marker, v))
    page.replace(v, version_marker.size(), program_version());
  return page;
}

}  // namespace zimb
