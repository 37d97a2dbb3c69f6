// A consistency check of the whole store that tests run after any command.
#pragma once
#include <string>

namespace zimb {

struct Editor;

// Empty when everything holds; else a description of the first broken rule.
std::string check_invariants(const Editor& ed);

}  // namespace zimb
