// PLACEHOLDER: replaced by its owner.
#include "store/position.h"
#include <cstdlib>
namespace zimb {
bool movepos(Editor&, Window*, int32_t, WhichPos, bool, bool) { std::abort(); }
bool reframe(Editor&, Window*) { std::abort(); }
void reframe_all(Editor&) { std::abort(); }
uint32_t cursor_addr(const Window*) { std::abort(); }
uint32_t top_addr(const Window*) { std::abort(); }
}
