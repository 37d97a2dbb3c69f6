/*
 * Checks which file path_search picks from a colon-separated directory list, with a callback
 * standing in for the disk. Each case compares the places asked about as well as the result, so a
 * right answer reached through extra probes still fails.
 */
#include "platform/path_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zimb {
namespace {

// A search over a made-up file system: the places that exist, and the order
// in which the walk asked about them.
struct Walk {
  // Empty when the search found nothing.
  std::string found;
  std::vector<std::string> tried;
};

Walk walk(const char* path_list, const std::string& name, const std::set<std::string>& exists) {
  Walk w;
  w.found = path_search(path_list, name, [&](const std::string& place) {
    // Recorded before answering, so misses show up in the list too.
    w.tried.push_back(place);
    return exists.count(place) != 0;
  });
  return w;
}

TEST(PathSearch, WalksTheDirectoriesInOrder) {
  struct Case {
    const char* what;
    const char* path_list;
    std::string name;
    // Also holds decoys: "/sh" would be hit if an empty element were joined to the name with a
    // slash.
    std::set<std::string> exists;
    std::string found;
    // Ends at the first hit: with /b/sh present, "/a:/b:/c" asks for /a/sh and /b/sh but not
    // /c/sh.
    std::vector<std::string> tried;
  };
  const Case cases[] = {
      {"no list", nullptr, "sh", {"sh", "/sh"}, "", {}},
      {"empty list", "", "sh", {"sh", "/sh"}, "", {}},
      {"empty elements are skipped, not the current directory", "::/a::/b:", "sh", {"sh", "/sh", "/b/sh"}, "/b/sh",
       {"/a/sh", "/b/sh"}},
      {"a trailing slash is not doubled", "/a/:/b", "sh", {"/a/sh"}, "/a/sh", {"/a/sh"}},
      {"the first place found wins", "/a:/b:/c", "sh", {"/b/sh", "/c/sh"}, "/b/sh", {"/a/sh", "/b/sh"}},
      {"not found", "/a:/b", "sh", {}, "", {"/a/sh", "/b/sh"}},
      {"an absolute name is its own place", "/a:/b", "/bin/sh", {"/bin/sh", "/a//bin/sh"}, "/bin/sh", {"/bin/sh"}},
      {"an absolute name that is not there", "/a:/b", "/bin/sh", {"/a/bin/sh"}, "", {"/bin/sh"}},
      {"a relative name with a slash", "/a", "sub/rc", {"sub/rc"}, "sub/rc", {"sub/rc"}},
      {"an empty name", "/a", "", {"/a/"}, "", {}},
  };
  for (const Case& c : cases) {
    const Walk w = walk(c.path_list, c.name, c.exists);
    EXPECT_EQ(w.found, c.found) << c.what;
    EXPECT_EQ(w.tried, c.tried) << c.what;
  }
}

}  // namespace
}  // namespace zimb
