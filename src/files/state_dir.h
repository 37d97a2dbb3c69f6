// Where the program keeps files for the user between runs: the XDG state
// directory ($XDG_STATE_HOME/zimb, else ~/.local/state/zimb), made private to
// the user when it is first needed.
#pragma once
#include <string>

namespace zimb {

// $XDG_STATE_HOME/zimb when that is an absolute path, else
// $HOME/.local/state/zimb when HOME is; empty when neither is.
std::string state_dir();
// Makes the directory path and every missing directory above it, each mode
// 0700. 0 when path is a directory afterwards, else the errno of the step
// that failed (ENOTDIR when something else stands there).
int make_private_dir(const std::string& path);

}  // namespace zimb
