// PLACEHOLDER: replaced by its owner.
#include "store/buffer.h"
#include <cstdlib>
namespace zimb {
const char* const LIST_BUFFER_NAME = "Enter name of buffer to delete: ";
Buffer* buffer_find(Editor&, const std::string&, bool) { std::abort(); }
Buffer* buffer_create(Editor&, const std::string&) { std::abort(); }
Result buffer_clear(Editor&, Buffer*) { std::abort(); }
Result use_buffer(Editor&, const std::string&) { std::abort(); }
Result any_changed(Editor&) { std::abort(); }
Result list_addrow(Editor&, const std::string&) { std::abort(); }
void save_init(Editor&) { std::abort(); }
std::string numbered_name(int) { std::abort(); }
Window* window_create(Editor&) { std::abort(); }
void store_free_all(Editor&) {}
void buffer_free(Editor&, Buffer*) { std::abort(); }
}
