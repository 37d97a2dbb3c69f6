// Bytes taken out of a buffer and kept for later: the bytes of a chunk of its
// own are copied (they are what the user typed or pasted), a file-backed
// chunk's bytes are kept by a reference to the file's mapping, so keeping a
// deleted gigabyte of a file costs a few records and no copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "defs.h"

namespace zimb {

struct FileMapping;

class HeldBytes {
 public:
  HeldBytes() = default;
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;
  HeldBytes(HeldBytes&& other) noexcept;
  HeldBytes& operator=(HeldBytes&& other) noexcept;
  ~HeldBytes();

  void append_own(const uint8_t* bytes, size_t n);
  // Keeps n bytes that a file mapping holds (a reference is taken).
  void append_mapped(FileMapping* map, const uint8_t* bytes, size_t n);
  // Appends the bytes of another (its mapped pieces take references of their own).
  void append(const HeldBytes& other);
  // Drops every byte and reference.
  void clear();
  // Keeps only the first n bytes (n within the own bytes when nothing is mapped).
  void truncate_own(size_t n);

  Addr size() const { return own_.size() + (mapped_ ? mapped_->bytes : 0); }
  // Bytes copied (those that count toward the history's memory limit).
  size_t own_size() const { return own_.size(); }
  // Memory the bytes take: the own bytes and a record per mapped piece.
  size_t footprint() const {
    return own_.size() + (mapped_ ? sizeof(MappedPieces) + mapped_->pieces.size() * sizeof(Mapped) : 0);
  }
  bool empty() const { return size() == 0; }
  // Whether some piece reads the file with that identity.
  bool reads(uint64_t device, uint64_t inode) const;
  // Copies the pieces that read that file, so that the file may change.
  void detach(uint64_t device, uint64_t inode);

  // Calls fn(bytes, n, map) for each run in order; map is null for own bytes.
  template <typename Fn>
  void each(Fn fn) const {
    size_t own_at = 0;
    if (mapped_) {
      for (const Mapped& m : mapped_->pieces) {
        if (m.own_before > own_at) {
          fn(reinterpret_cast<const uint8_t*>(own_.data()) + own_at, m.own_before - own_at, nullptr);
          own_at = m.own_before;
        }
        fn(m.bytes, m.len, m.map);
      }
    }
    if (own_.size() > own_at) {
      fn(reinterpret_cast<const uint8_t*>(own_.data()) + own_at, own_.size() - own_at, nullptr);
    }
  }
  // Copies the bytes from `from` on (at most n) to out; returns the count.
  size_t copy_out(Addr from, uint8_t* out, size_t n) const;

 private:
  struct Mapped {
    FileMapping* map;
    const uint8_t* bytes;
    size_t len;
    size_t own_before;  // own bytes that come before this piece
  };
  struct MappedPieces {
    std::vector<Mapped> pieces;
    Addr bytes = 0;  // the bytes the pieces hold
  };
  std::string own_;
  // Null while nothing is mapped (the usual case), so that a step holding
  // typed bytes keeps a small record.
  std::unique_ptr<MappedPieces> mapped_;
};

}  // namespace zimb
