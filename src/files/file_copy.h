// Copying a run of one file into another without the bytes passing through
// this process where the kernel can do it (and sharing the disk blocks where
// the file system can clone them), through a small buffer where it cannot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zimb {

// Writes all n bytes at offset `at` of `to`, over short writes and
// interruptions. 0 or the errno of the failure.
int write_all_at(int to, const uint8_t* p, size_t n, uint64_t at);

// Copies len bytes at from_off of `from` to to_off of `to`. With keep_holes,
// runs that are holes in the source are skipped, so a file that began empty
// has holes there too. 0, or the errno of the failure (a source cut short
// is written as zeros, as its mapping shows it).
int copy_range(int from, uint64_t from_off, int to, uint64_t to_off, uint64_t len, bool keep_holes);

// Creates a new file beside dest named ".NAME.zimb-" and a random tag, with
// the given permission bits (less the umask), exclusively: a name that
// exists (a planted link among them) is never opened, another is tried. Its
// descriptor, or -1 with errno set (EEXIST when every try found its name taken).
int create_beside(const std::string& dest, std::string& temp, unsigned mode);
// Makes a second link to file beside dest under such a name; 0 and its name
// in temp, or the errno.
int link_beside(const std::string& file, const std::string& dest, std::string& temp);
// Flushes the directory holding path, so a rename in it outlives a crash.
void sync_directory(const std::string& path);

}  // namespace zimb
