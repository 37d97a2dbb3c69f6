// PLACEHOLDER: replaced by its owner.
#include "platform/console_kind.h"
namespace zimb {
std::optional<ConsoleKind> console_kind_from_name(std::string_view) { return ConsoleKind::Ansi; }
}
