// The command table: one entry per named command, the key map from KeyCode to
// entry, the name hash used for lookup and completion, and their set-up.
#pragma once
#include <cstdint>
#include <vector>

#include "core/core_state.h"
#include "defs.h"

namespace zimb {

struct Editor;

// One row of the default table.
struct DefaultBinding {
  KeyCode key;
  CommandFn func;
  const char* name;
  uint8_t flags;
  const char* description = "";  // one line, lower case, no full stop: what describe-key says
};

// The default table: the system's rows in their order, then this editor's.
const DefaultBinding* default_table();
int default_table_size();

int name_hash(const char* name);
void command_setup(Editor& ed);
void command_add(Editor& ed, KeyCode key, CommandFn func, const char* name, uint8_t flags,
                 const char* description = "");
void command_bind(Editor& ed, KeyCode key, const char* name);
CommandEntry* command_lookup(const Editor& ed, const char* name);
// Binds the console's function and cursor keys and says how many it has.
void bind_special_keys(Editor& ed);
// Whether two keys of the key map run the same command (two unbound keys do).
bool same_command(const Editor& ed, KeyCode a, KeyCode b);
// True when the key runs a command.
bool key_bound(const Editor& ed, KeyCode key);
// The key runs ins-self.
bool types_itself(const Editor& ed, KeyCode key);
// Command names in completion order: hash chains 0 to 30, each from its head.
std::vector<const char*> command_names(const Editor& ed);

}  // namespace zimb
