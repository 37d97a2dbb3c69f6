// The group next in line is the run of steps with one group number, ending
// at the last applied step (undo) or starting at the first undone one (redo).
#include "store/history_files.h"

#include "platform/file_mapping.h"
#include "store/history.h"
#include "store/store_state.h"

namespace zimb {

namespace {

const FileMapping* changed_in(const UndoStep& step) {
  const FileMapping* found = nullptr;
  step.bytes.each([&found](const uint8_t*, size_t, const FileMapping* map) {
    if (found == nullptr && map != nullptr && !file_mapping_intact(map)) found = map;
  });
  return found;
}

}  // namespace

const FileMapping* history_changed_file(const Buffer* b, StepWay way) {
  const History* h = b->b_history;
  if (h == nullptr) return nullptr;
  const auto& steps = h->steps;
  if (way == StepWay::UNDO) {
    if (h->applied == 0) return nullptr;
    const uint64_t group = steps[h->applied - 1].group;
    for (size_t i = h->applied; i > 0 && steps[i - 1].group == group; --i) {
      if (const FileMapping* m = changed_in(steps[i - 1])) return m;
    }
    return nullptr;
  }
  if (h->applied >= steps.size()) return nullptr;
  const uint64_t group = steps[h->applied].group;
  for (size_t i = h->applied; i < steps.size() && steps[i].group == group; ++i) {
    if (const FileMapping* m = changed_in(steps[i])) return m;
  }
  return nullptr;
}

}  // namespace zimb
