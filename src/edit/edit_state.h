// Data entry's share of the editor state.
#pragma once

namespace zimb {

struct EditState {
  bool insert_mode = true;   // typed data is inserted, else it overwrites
};

}  // namespace zimb
