// The descriptions the structure view knows: the engine made at the first use
// with the known formats' descriptions and the user's own compiled, and
// structure-load for one more. An error in a description is shown with its
// file and line, its whole text kept in a buffer, and the rest still load.
#pragma once
#include <string>

#include "defs.h"
#include "structure/structure_engine.h"

namespace zimb {

struct Editor;

// The name of the buffer that holds the engine's last diagnostic text.
extern const char* const STRUCTURE_LOG_NAME;

// The engine, made at the first call with the user's descriptions compiled. FALSE after a message when
// the build has none or it cannot be made, and (once) when a description
// failed to load: what loaded stays loaded.
Result structure_ready(Editor& ed);
// Shows the error on the echo line and puts its whole text in the log buffer.
void structure_error_show(Editor& ed, const StructureError& error);
// Compiles a known format's description (by module name) the first time it
// is asked for: the user pays for the formats used, not all of them. False
// when it does not compile here (broken_modules says why).
bool structure_load_module(Editor& ed, const std::string& module);
// The same for every known format's description.
void structure_load_known(Editor& ed);
// structure-load: compiles a description file the user names.
Result structure_load(Editor& ed, int16_t f, int64_t n, KeyCode key);

}  // namespace zimb
