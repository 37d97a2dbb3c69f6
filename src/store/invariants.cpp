// PLACEHOLDER: replaced by its owner.
#include "store/invariants.h"
#include <cstdlib>
namespace zimb {
std::string check_invariants(const Editor&) { std::abort(); }
}
