// The walk over the directories of a search list such as PATH, shared by the
// interpreter lookup of the shell escape and the search for the bindings file.
#pragma once
#include <functional>
#include <string>

namespace zimb {

// The first place of name that accept takes, or the empty text. A name holding
// '/' names its own place and is the only one tried; else name is tried in
// each directory of path_list (':' separators, nullptr for no list) in order,
// joined by one '/'. An empty element is skipped: it does not stand for the
// current directory.
std::string path_search(const char* path_list, const std::string& name,
                        const std::function<bool(const std::string&)>& accept);

}  // namespace zimb
