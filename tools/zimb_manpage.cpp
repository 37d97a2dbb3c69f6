// Writes the manual page from its template: zimb_manpage TEMPLATE OUTPUT. The
// build's "manpage" target runs it on doc/zimb.1.in to refresh doc/zimb.1,
// which is kept in the source tree so a fresh clone has a page to read.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "manpage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zimb_manpage TEMPLATE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zimb_manpage: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream page_template;
  page_template << in.rdbuf();
  std::string why;
  const std::string page = zimb::manpage_from_template(page_template.str(), why);
  if (page.empty()) {
    std::fprintf(stderr, "zimb_manpage: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << page;
  out.close();
  if (!out) {
    std::fprintf(stderr, "zimb_manpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
