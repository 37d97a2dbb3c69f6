// Start-up, the command loop with its numeric argument, and execute, the one
// gate every key-bound command passes through.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;

// Everything before the command loop: machine, display, command table, the
// first buffer and window, the files named, the save buffer.
void startup(Editor& ed, const std::vector<std::string>& files);
// Sets up the first buffer, the list buffer and the first window.
void first_window(Editor& ed, const std::string& buffer_name);
// One pass of the command loop: update, read a key with its argument, run it.
void command_loop_step(Editor& ed);
// Start-up and the loop; returns only by ProgramExit.
[[noreturn]] void run_editor(Editor& ed, const std::vector<std::string>& files);

Result execute(Editor& ed, KeyCode key, int16_t f, int64_t n);
void bad_key(Editor& ed, KeyCode key);

}  // namespace zimb
