// The structure engine of a build without libpoke: there is none, and the
// structure view's commands say so.
#include "structure/structure_engine.h"

namespace zimb {

std::unique_ptr<StructureEngine> structure_engine_make(StructureError& error) {
  error.message = "ERROR: Built without the structure view";
  error.text = error.message;
  return nullptr;
}

}  // namespace zimb
