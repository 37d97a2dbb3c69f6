// Bytes kept aside: own bytes in one string, mapped pieces as references.
#include "store/held_bytes.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/file_mapping.h"

namespace zimb {

HeldBytes::HeldBytes(HeldBytes&& other) noexcept : own_(std::move(other.own_)), mapped_(std::move(other.mapped_)) {
  other.own_.clear();
}

HeldBytes& HeldBytes::operator=(HeldBytes&& other) noexcept {
  if (this != &other) {
    clear();
    own_ = std::move(other.own_);
    mapped_ = std::move(other.mapped_);
    other.own_.clear();
  }
  return *this;
}

HeldBytes::~HeldBytes() { clear(); }

void HeldBytes::append_own(const uint8_t* bytes, size_t n) {
  own_.append(reinterpret_cast<const char*>(bytes), n);
}

void HeldBytes::append_mapped(FileMapping* map, const uint8_t* bytes, size_t n) {
  if (n == 0) return;
  // A piece that continues the last one in the same mapping extends it.
  if (!mapped_) mapped_ = std::make_unique<MappedPieces>();
  if (!mapped_->pieces.empty()) {
    Mapped& last = mapped_->pieces.back();
    if (last.map == map && last.bytes + last.len == bytes && last.own_before == own_.size()) {
      last.len += n;
      mapped_->bytes += n;
      return;
    }
  }
  mapped_->pieces.push_back(Mapped{map, bytes, n, own_.size()});
  file_mapping_ref(map);
  mapped_->bytes += n;
}

void HeldBytes::append(const HeldBytes& other) {
  other.each([this](const uint8_t* bytes, size_t n, FileMapping* map) {
    if (map != nullptr) {
      append_mapped(map, bytes, n);
    } else {
      append_own(bytes, n);
    }
  });
}

void HeldBytes::clear() {
  if (mapped_) {
    for (const Mapped& m : mapped_->pieces) file_mapping_unref(m.map);
    mapped_.reset();
  }
  own_.clear();
  own_.shrink_to_fit();
}

void HeldBytes::truncate_own(size_t n) {
  if (!mapped_) own_.resize(std::min(n, own_.size()));
}

bool HeldBytes::reads(uint64_t device, uint64_t inode) const {
  return mapped_ && std::any_of(mapped_->pieces.begin(), mapped_->pieces.end(),
                                [&](const Mapped& m) { return file_mapping_is(m.map, device, inode); });
}

void HeldBytes::detach(uint64_t device, uint64_t inode) {
  if (!reads(device, inode)) return;
  HeldBytes copy;
  each([&](const uint8_t* bytes, size_t n, FileMapping* map) {
    if (map != nullptr && !file_mapping_is(map, device, inode)) {
      copy.append_mapped(map, bytes, n);
    } else {
      copy.append_own(bytes, n);
    }
  });
  *this = std::move(copy);
}

size_t HeldBytes::copy_out(Addr from, uint8_t* out, size_t n) const {
  size_t got = 0;
  Addr at = 0;
  each([&](const uint8_t* bytes, size_t len, FileMapping*) {
    if (got == n || at + len <= from) {
      at += len;
      return;
    }
    // With runs of 4 and 6 bytes, from 6 and n 3, the first run is passed over, at becomes 4, skip
    // is 2 and take is 3.
    const size_t skip = from > at ? static_cast<size_t>(from - at) : 0;
    const size_t take = std::min(n - got, len - skip);
    std::memcpy(out + got, bytes + skip, take);
    got += take;
    at += len;
  });
  return got;
}

}  // namespace zimb
