// The command core's share of the editor state: the command table and key map,
// the flags carried from one command to the next, and auto-save counting.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;
using CommandFn = Result (*)(Editor& ed, int16_t f, int16_t n, KeyCode key);

// One named command.
struct CommandEntry {
  CommandEntry* c_next = nullptr;  // next entry in the same command_hash chain
  uint16_t c_keys = 0;             // key_map entries pointing here
  const char* c_name = nullptr;    // the default table's string, never copied
  CommandFn c_func = nullptr;
  uint8_t c_flags = 0;             // CF_*
};

constexpr int COMMAND_HASH_SIZE = 31;

struct KeyState {
  std::array<CommandEntry*, KEY_MAP_SIZE> key_map{};
  std::array<CommandEntry*, COMMAND_HASH_SIZE> command_hash{};
  std::vector<std::unique_ptr<CommandEntry>> entries;  // owns what the map points at
};

struct CommandState {
  uint16_t last_flag = 0;      // this_flag of the previous command
  uint16_t this_flag = 0;      // flags the running command leaves for the next
  int16_t mod_count = 0;       // changing commands since the last save-all-buffers
  int16_t mod_limit = 500;     // auto-save threshold
  int16_t auto_save_on = 0;
  int execute_depth = 0;       // executes running: a command run inside another adds to its undo group
  uint16_t startup_reading = 0;  // command-line files are being read
  // ZIMB_CHECK=1: the invariant checker runs after every command, and what
  // it finds is reported like any other consistency report.
  bool check_each_command = false;
};

}  // namespace zimb
