// How often a running process has gone to sleep to wait so far, as the
// kernel counts it: what the idle test and the idle bench count wake-ups by.
#pragma once
#include <sys/types.h>

#include <fstream>
#include <string>

namespace zimb_e2e {

// The process's voluntary context switches; -1 when /proc cannot say.
inline long voluntary_switches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = "voluntary_ctxt_switches:";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

}  // namespace zimb_e2e
