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
// The console's screen took a new size (await_input or take_new_size said
// so): everything is laid out and drawn again at once, a reply being typed
// included.
void screen_size_changed(Editor& ed);
// True when a key waits (a PC key's 00h lead included). Asks the console.
bool key_waiting(Editor& ed);
// Reads the waiting key whole: true when it is Ctl-G. Any other key is
// dropped with the bytes that belong to it (the rest of a terminal sequence
// such as Esc [ A, a PC or Wang key's second byte, the key after a prefix),
// so none of them reaches the command loop afterwards as typed data.
bool take_key_is_abort(Editor& ed);

}  // namespace zimb
