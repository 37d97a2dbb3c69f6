// Which console a machine presents: chosen by ZIMB_MACHINE on the host.
#pragma once
#include <optional>
#include <string_view>

namespace zimb {

enum class ConsoleKind { Ansi, Ibm, Wang, WangPc };

// "ansi", "ibm" (also empty or unset: a person's cursor, page and function
// keys work on the PC console), "wang", "wang-pc"; nothing for other text.
std::optional<ConsoleKind> console_kind_from_name(std::string_view name);

}  // namespace zimb
