// The command core's share of the editor state: the command table and key map,
// how deep executes nest, and whether every command is followed by the
// invariant check.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "defs.h"

namespace zimb {

struct Editor;
using CommandFn = Result (*)(Editor& ed, int16_t f, int64_t n, KeyCode key);

// One named command.
struct CommandEntry {
  CommandEntry* c_next = nullptr;  // next entry in the same command_hash chain
  uint16_t c_keys = 0;             // key_map entries pointing here
  const char* c_name = nullptr;    // the default table's string, never copied
  CommandFn c_func = nullptr;
  uint8_t c_flags = 0;             // CF_*
  const char* c_description = "";  // the default table's one line on what it does
};

constexpr int COMMAND_HASH_SIZE = 31;

struct KeyState {
  std::array<CommandEntry*, KEY_MAP_SIZE> key_map{};
  std::array<CommandEntry*, COMMAND_HASH_SIZE> command_hash{};
  std::vector<std::unique_ptr<CommandEntry>> entries;  // owns what the map points at
};

struct CommandState {
  int execute_depth = 0;       // executes running: a command run inside another adds to its undo group
  // ZIMB_CHECK=1: the invariant checker runs after every command, and what
  // it finds is reported like any other consistency report.
  bool check_each_command = false;
};

}  // namespace zimb
