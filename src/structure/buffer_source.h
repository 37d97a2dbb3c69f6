// The bytes of a buffer as the structure engine reads and writes them: reads
// through the store's byte walk, writes through the store core's overwrite
// (so an edit made through a description is one undo step of the command,
// refused in a read-only buffer), and Ctl-G heard while a long mapping reads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "defs.h"
#include "structure/structure_engine.h"

namespace zimb {

struct Editor;
struct Buffer;
class Progress;

class BufferSource final : public StructureSource {
 public:
  BufferSource(Editor& ed, Buffer* b) : ed_(ed), b_(b) {}
  uint64_t size() override;
  bool read(uint64_t at, uint8_t* out, size_t n) override;
  bool write(uint64_t at, const uint8_t* bytes, size_t n) override;
  bool stop_asked() override;
  // The progress that hears Ctl-G while the engine works; none between.
  void listen(Progress* progress) { progress_ = progress; stopped_ = false; }
  // Ctl-G was heard since listen().
  bool stopped() const { return stopped_; }
  Buffer* buffer() const { return b_; }

 private:
  Editor& ed_;
  Buffer* b_;
  Progress* progress_ = nullptr;
  bool stopped_ = false;
  uint64_t read_since_poll_ = 0;
};

}  // namespace zimb
