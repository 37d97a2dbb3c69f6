// Keyboard input and machine detection: raw bytes, the IBM and Wang lead-in
// sequences, one key of look-ahead for Ctl-G polls, and the special-key tables.
#pragma once
#include <cstdint>

#include "defs.h"

namespace zimb {

struct Editor;

struct SpecialKey {
  KeyCode code;          // 0 ends a table
  const char* command;   // command name, or null
  const char* name;      // key name
};

void detect_machine(Editor& ed);
uint8_t tt_getc(Editor& ed);
int tt_typeahead(Editor& ed);
KeyCode get_raw_key(Editor& ed);
// The console's table (IBM when is_ibm, else Wang when is_wang), or null.
const SpecialKey* special_table(const Editor& ed);
const char* special_name(const Editor& ed, KeyCode code);
// Polls for Ctl-G between the steps of a long operation: true when Ctl-G was
// typed; any other key typed meanwhile is consumed and dropped.
bool poll_abort(Editor& ed);

}  // namespace zimb
