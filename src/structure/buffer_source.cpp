// Reads and writes of the structure engine on a buffer. Addresses are counted
// from the buffer's first byte, whatever its base address.
#include "structure/buffer_source.h"

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "store/progress.h"
#include "store/ring.h"

namespace zimb {

uint64_t BufferSource::size() { return buffer_end(b_) - line_addr(b_->b_header); }

bool BufferSource::read(uint64_t at, uint8_t* out, size_t n) {
  read_since_poll_ += n;
  if (at > size() || n > size() - at) return false;
  return buffer_read(b_, line_addr(b_->b_header) + at, out, n) == n;
}

bool BufferSource::write(uint64_t at, const uint8_t* bytes, size_t n) {
  if ((b_->b_flags & BF_READONLY) != 0 || at > size() || n > size() - at) return false;
  return buffer_overwrite(ed_, b_, line_addr(b_->b_header) + at, bytes, nullptr, n) == n;
}

bool BufferSource::stop_asked() {
  if (progress_ == nullptr) return false;
  // The reads are small and many: the keyboard is asked for each 64 KiB read.
  const uint64_t work = read_since_poll_;
  read_since_poll_ = 0;
  if (progress_->poll(work)) stopped_ = true;
  return stopped_;
}

}  // namespace zimb
