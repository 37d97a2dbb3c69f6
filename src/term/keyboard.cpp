// PLACEHOLDER: replaced by its owner.
#include "term/keyboard.h"
#include <cstdlib>
namespace zimb {
void detect_machine(Editor&) { std::abort(); }
uint8_t tt_getc(Editor&) { std::abort(); }
int tt_typeahead(Editor&) { std::abort(); }
KeyCode get_raw_key(Editor&) { std::abort(); }
const SpecialKey* special_table(const Editor&) { std::abort(); }
const char* special_name(const Editor&, KeyCode) { std::abort(); }
bool poll_abort(Editor&) { std::abort(); }
}
