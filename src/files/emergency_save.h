// Saving work aside when the program must end at once (its terminal hung up,
// or it was told to terminate): every changed buffer goes to a new file of
// its own, never over the file itself or its backup.
#pragma once
#include <string>
#include <vector>

namespace zimb {

struct Editor;

// Writes each changed buffer with a file name to "<file name>.save", and one
// without to "zimb.save" in the current directory; when that name is taken,
// ".1", ".2", ... are added. Returns a line for each buffer: "saved <buffer>
// to <file>", or "could not save <buffer>: <why>".
std::vector<std::string> emergency_save(Editor& ed);

}  // namespace zimb
