// The user's state directory. A directory made here is the user's alone from
// its first moment (mode 0700 at mkdir, whatever the umask grants).
#include "files/state_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace zimb {

std::string state_dir() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/zimb";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/zimb";
  return "";
}

int make_private_dir(const std::string& path) {
  if (path.empty()) return ENOENT;
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) break;
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace zimb
