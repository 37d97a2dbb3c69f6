// Helpers for the search tests: read back the pattern records, stop in the
// middle of a pattern entry to look at its prompt line, and collect the
// consistency reports the editor makes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_fixture.h"
#include "search/search_state.h"

namespace zimb::test {

inline Bytes record(const Line* l) { return Bytes(l->l_data, l->l_data + l->l_used); }
inline Bytes search_bytes(ScriptedEditor& s) { return record(s.ed.pattern.search_pattern); }
inline Bytes search_mask(ScriptedEditor& s) { return record(s.ed.pattern.search_mask); }
inline Bytes replace_bytes(ScriptedEditor& s) { return record(s.ed.pattern.replace_pattern); }
inline Bytes replace_mask(ScriptedEditor& s) { return record(s.ed.pattern.replace_mask); }

// Types the keys and stops while the pattern entry still waits for a key: the
// script runs dry inside the entry, which then tidies itself away. Returns the
// echo line as the entry last drew it.
inline std::string stop_in_entry(ScriptedEditor& s, const std::string& keys) {
  s.keys(keys);
  try {
    while (s.machine.keys_left() > 0) command_loop_step(s.ed);
    ADD_FAILURE() << "the entry ended before the keys ran out";
  } catch (const ScriptExhausted&) {
  }
  return s.echo();
}

// Runs the keys and returns the consistency reports made meanwhile, one a line.
inline std::string reports_of(ScriptedEditor& s, const std::string& keys) {
  const size_t before = s.ed.echo.reports.size();
  s.keys(keys).run();
  std::string out;
  for (size_t i = before; i < s.ed.echo.reports.size(); ++i) out += s.ed.echo.reports[i] + "\n";
  return out;
}

}  // namespace zimb::test
