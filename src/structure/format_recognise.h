// Telling the user, as a file is read, that its structure can be shown: the
// format its first bytes name, with the user's own entries read once per
// editor from their description directory.
#pragma once
#include <string>

#include "structure/format_table.h"

namespace zimb {

struct Buffer;
struct Editor;

// The directory of the user's own descriptions: $XDG_CONFIG_HOME/zimb/poke
// when that is an absolute path, else $HOME/.config/zimb/poke; empty when
// neither is.
std::string user_description_dir();

// The format the buffer's first bytes name, the user's table read first
// when this editor has not read it yet; null when none. The entry lives as
// long as the editor (the user's table is never read again).
const FormatEntry* format_recognise(Editor& ed, const Buffer* b);

// What the echo line says of a file read whole that entry names: "ELF 64-bit:
// structure-map shows its structure".
std::string format_notice(const FormatEntry& entry);

}  // namespace zimb
