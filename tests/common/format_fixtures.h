// Small files of known formats, built byte by byte: the head of an ELF, a
// 512-byte MBR with two partitions, a BMP's headers, a ustar member header
// and an ID3v2 tag header.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace zimb::test {

using FormatBytes = std::vector<uint8_t>;

inline void put_le32(FormatBytes& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

// The 64 bytes of an ELF header's size: identification, then zeros.
inline FormatBytes elf_head(uint8_t elf_class, uint8_t data) {
  FormatBytes v(64, 0);
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', elf_class, data, 1};
  std::memcpy(v.data(), ident, sizeof ident);
  return v;
}

// An MBR with a bootable Linux partition and a second, swap, one.
inline FormatBytes mbr_sector() {
  FormatBytes v(512, 0);
  for (size_t i = 0; i < 440; ++i) v[i] = static_cast<uint8_t>(0x90 + i % 7);  // boot code
  v[446] = 0x80;  // bootable
  v[446 + 4] = 0x83;
  put_le32(v, 446 + 8, 2048);
  put_le32(v, 446 + 12, 1 << 20);
  v[462 + 4] = 0x82;
  put_le32(v, 462 + 8, 2048 + (1 << 20));
  put_le32(v, 462 + 12, 1 << 16);
  v[510] = 0x55;
  v[511] = 0xAA;
  return v;
}

// A 4x2 bitmap of 24-bit pixels: its file header and an information header
// of info_size bytes (40 for the common one), then the pixel rows.
inline FormatBytes bmp_file(uint32_t info_size = 40) {
  const uint32_t data_at = 14 + info_size;
  FormatBytes v(data_at + 2 * 12, 0);
  v[0] = 'B';
  v[1] = 'M';
  put_le32(v, 2, static_cast<uint32_t>(v.size()));
  put_le32(v, 10, data_at);
  put_le32(v, 14, info_size);
  put_le32(v, 18, 4);  // width
  put_le32(v, 22, 2);  // height
  v[26] = 1;           // planes
  v[28] = 24;          // bits per pixel
  return v;
}

// One 512-byte POSIX header of a regular file named "a.txt".
inline FormatBytes ustar_header() {
  FormatBytes v(512, 0);
  std::memcpy(v.data(), "a.txt", 5);
  v[156] = '0';
  std::memcpy(v.data() + 257, "ustar\0" "00", 8);
  return v;
}

// An ID3v2.3 tag header of 10 bytes and a tag size of 0x101 bytes after it.
inline FormatBytes id3v2_header() {
  FormatBytes v = {'I', 'D', '3', 3, 0, 0, 0, 0, 2, 1};
  v.resize(10 + 0x101, 0);
  return v;
}

}  // namespace zimb::test
