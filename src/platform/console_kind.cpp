// Naming the console kinds: the host reads the name from the environment.
#include "platform/console_kind.h"

namespace zimb {

std::optional<ConsoleKind> console_kind_from_name(std::string_view name) {
  if (name == "ansi") return ConsoleKind::Ansi;
  if (name.empty() || name == "ibm") return ConsoleKind::Ibm;
  if (name == "wang") return ConsoleKind::Wang;
  if (name == "wang-pc") return ConsoleKind::WangPc;
  return std::nullopt;
}

}  // namespace zimb
