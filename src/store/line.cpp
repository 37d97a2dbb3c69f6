// PLACEHOLDER: replaced by its owner.
#include "store/line.h"
#include <cstdlib>
namespace zimb {
Line* line_alloc(Editor&, uint16_t) { std::abort(); }
void line_free(Editor&, Line*) { std::abort(); }
void mark_changed(Editor&, uint8_t) { std::abort(); }
Line* line_split(Editor&, Line*, uint16_t, uint16_t) { std::abort(); }
void renumber(Line*) { std::abort(); }
void save_chunk(Buffer*, Line*) { std::abort(); }
Result save_byte(Editor&, Buffer*, uint8_t) { std::abort(); }
void save_rewind(Editor&) { std::abort(); }
int save_next(Editor&) { std::abort(); }
void line_release(Line*) { std::abort(); }
uint32_t buffer_end(const Buffer*) { std::abort(); }
}
