// PLACEHOLDER: replaced by its owner.
#include "editor.h"
#include "store/buffer.h"
namespace zimb {
Editor::Editor(Machine& m) : machine(&m) {}
Editor::~Editor() { store_free_all(*this); }
}
