// Commands by name and key bindings: extended-command runs a command named on
// the echo line, bind-to-key gives a command another key, binding-for-key
// and describe-key say what a key runs (describe-key also what it does),
// and bindings-load applies a bindings file on demand.
#include "core/bindings.h"

#include <string>

#include "core/bindings_file.h"
#include "core/command_table.h"
#include "core/keys.h"
#include "editor.h"
#include "files/file_range.h"
#include "store/buffer.h"
#include "term/echo.h"
#include "term/screen_output.h"

namespace zimb {

namespace {

constexpr int NAME_REPLY = 64;

void echo_text(Editor& ed, const std::string& text) {
  for (char c : text) echo_putc(ed, static_cast<uint8_t>(c));
}

}  // namespace

// Runs the named command with this command's argument and the key KEY_NONE;
// its result, or ABORT for an unknown name. The checks of execute are not
// made, except that nothing that changes bytes runs in the save buffer (a
// yank there would read the bytes it is appending and never end) or in the
// list buffer (its rows are the editor's own listing, never the user's data).
Result extended_command(Editor& ed, int16_t f, int64_t n, KeyCode) {
  char name[NAME_REPLY];
  const Result s = echo_read(ed, "Command to execute: ", name, NAME_REPLY, EF_NEW | EF_COMPLETE);
  if (s != TRUE) return s;
  CommandEntry* entry = command_lookup(ed, name);
  if (entry == nullptr) {
    echo_message(ed, "ERROR: Unknown extended command");
    return ABORT;
  }
  const Buffer* b = ed.store.current_buffer;
  if (b != nullptr && (b == ed.store.save_buffer || is_listing(ed, b)) &&
      (entry->c_flags & (CF_CHANGE | CF_RESIZE)) != 0) {
    echo_message(ed, "ERROR: Buffer can not be modified");
    return ABORT;
  }
  return entry->c_func(ed, f, n, KEY_NONE);
}

// Asks for a command and a key and binds the key to it: TRUE when bound,
// FALSE for an unknown name or while a macro is recorded or replayed (a key
// read here would not be replayed), the reply's result otherwise.
Result bind_to_key(Editor& ed, int16_t, int64_t, KeyCode) {
  if (ed.macro.macro_record != MACRO_NONE || ed.macro.macro_play != MACRO_NONE) {
    echo_message(ed, "Not now");
    return FALSE;
  }
  char name[NAME_REPLY];
  const Result s = echo_read(ed, "Function: ", name, NAME_REPLY, EF_COMPLETE);
  if (s != TRUE) return s;
  CommandEntry* entry = command_lookup(ed, name);
  if (entry == nullptr) {
    echo_message(ed, "ERROR: Unknown function for binding");
    return FALSE;
  }
  echo_text(ed, " Key: ");
  tt_flush(ed);
  const KeyCode key = get_key(ed);
  echo_text(ed, key_name(ed, key));
  tt_flush(ed);
  if (key < KEY_MAP_SIZE) rebind_key(ed, key, entry);
  return TRUE;
}

namespace {

// Asks for a key and reads it: TRUE. In a macro's replay the key is still the
// user's, asked for again on every pass, so there Ctl-G gives the question up
// with ABORT, which ends the replay: answered, it would only have started the
// next pass.
Result ask_for_key(Editor& ed, KeyCode& key) {
  echo_message(ed, "Display key binding for which key? (hit key now!)");
  key = get_key(ed);
  if (key == KEY_CTL_G && ed.macro.macro_play != MACRO_NONE) {
    echo_clear(ed);
    return ABORT;
  }
  return TRUE;
}

const CommandEntry* key_entry(const Editor& ed, KeyCode key) {
  return key < KEY_MAP_SIZE ? ed.keys.key_map[key] : nullptr;
}

}  // namespace

// Reads one key from the keyboard and names the command it runs; TRUE, or
// ABORT when the question is given up in a macro's replay.
Result binding_for_key(Editor& ed, int16_t, int64_t, KeyCode) {
  KeyCode key = 0;
  if (ask_for_key(ed, key) != TRUE) return ABORT;
  const CommandEntry* entry = key_entry(ed, key);
  const std::string text = entry != nullptr ? key_name(ed, key) + " is bound to " + entry->c_name
                                            : key_name(ed, key) + " is unbound";
  echo_message(ed, text.c_str());
  return TRUE;
}

// As binding-for-key, and says what the command does: "Ctl-X,U runs undo:
// take back the last change".
Result describe_key(Editor& ed, int16_t, int64_t, KeyCode) {
  KeyCode key = 0;
  if (ask_for_key(ed, key) != TRUE) return ABORT;
  const CommandEntry* entry = key_entry(ed, key);
  std::string text = key_name(ed, key);
  if (entry == nullptr) {
    text += " is unbound";
  } else {
    text += std::string(" runs ") + entry->c_name;
    if (*entry->c_description != '\0') text += std::string(": ") + entry->c_description;
  }
  echo_message(ed, text.c_str());
  return TRUE;
}

// Applies the bindings file named in the reply: TRUE with "ok" when it was
// found and read, FALSE with "Not found" when it was not (or could not be
// read), ABORT when Ctl-G stopped the reading, the reply's result when there
// is no name.
Result bindings_load(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  const Result s = ask_file_reply(ed, "Binding file: ", name);
  if (s != TRUE) return s;
  const Result read = read_bindings(ed, name);
  if (read == ABORT) return ABORT;
  if (read != TRUE) {
    echo_message(ed, "Not found");
    return FALSE;
  }
  echo_message(ed, "ok");
  return TRUE;
}

void bindings_startup(Editor& ed) { (void)read_bindings(ed, BINDINGS_FILE_NAME); }

}  // namespace zimb
