// The text the structure engine hands to its compiler, checked before the
// compiler sees it (so a value the user types can never be code), and the
// compiler's error text read back into a message, a file and a line.
#pragma once
#include <string>

#include "structure/structure_engine.h"

namespace zimb {

// A number, string or offset literal: "-12", "0x1fU", "0b1010", "\"abc\"",
// "16#B"; nothing else.
bool poke_literal_ok(const std::string& text);

// A path from a mapping's root made of ".field" and "[index]" steps only.
bool poke_lvalue_ok(const std::string& text);

// A plain name: a type ("Elf64_File") or, with '-' allowed after its first
// character, a module ("elf-common").
bool poke_name_ok(const std::string& text, bool module);

// Fills error from the compiler's text: the first "FILE:LINE:COL: error:
// WHAT" gives file, line and a one-line message; without one, fallback.
void poke_compile_error(const std::string& text, const std::string& fallback, StructureError& error);

}  // namespace zimb
