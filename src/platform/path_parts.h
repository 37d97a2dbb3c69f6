// The two parts of a path: the directory that holds its last name, and that
// name. Plain text work on the path as written; nothing is looked up.
#pragma once
#include <string>

namespace zimb {

// The directory part of a path ("." when there is none, "/" for a name at the root).
std::string directory_of(const std::string& path);
// The last name of a path (all of it when it holds no '/').
std::string base_of(const std::string& path);

}  // namespace zimb
