// Loading descriptions. The user's directory is read in name order, so the
// same files always load in the same order; a file that fails leaves what
// the others declared.
#include "structure/descriptions.h"

#include <sys/stat.h>

#include <vector>

#include "editor.h"
#include "files/file_range.h"
#include "store/buffer.h"
#include "store/buffer_edit.h"
#include "store/line.h"
#include "structure/format_recognise.h"
#include "term/echo.h"

namespace zimb {

const char* const STRUCTURE_LOG_NAME = "structure-log";

namespace {

constexpr size_t USER_FILES_MAX = 256;  // descriptions compiled from the user's directory

// The .pk files of dir that are regular files, in name order.
std::vector<std::string> user_files(const std::string& dir) {
  std::vector<std::string> files = description_files(dir, USER_FILES_MAX);
  std::erase_if(files, [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
  });
  return files;
}

// Replaces the log buffer's bytes with text; it is not a change to save.
void log_set(Editor& ed, const std::string& text) {
  Buffer* log = buffer_find(ed, STRUCTURE_LOG_NAME, true);
  if (log == nullptr) return;
  log->b_flags &= static_cast<uint8_t>(~(BF_CHANGED | BF_READONLY));
  if (buffer_clear(ed, log) != TRUE) return;
  const Addr base = line_addr(log->b_header);
  (void)buffer_insert(ed, log, base, reinterpret_cast<const uint8_t*>(text.data()), text.size());  // short when memory ran out
  log->b_flags &= static_cast<uint8_t>(~BF_CHANGED);
  log->b_flags |= BF_READONLY;
}

}  // namespace

void structure_error_show(Editor& ed, const StructureError& error) {
  echo_message(ed, error.message.c_str());  // a compile error's names its file and line
  if (!error.text.empty()) log_set(ed, error.text);
}

Result structure_ready(Editor& ed) {
  StructureState& st = ed.structure;
  if (st.engine != nullptr) return TRUE;
  StructureError error;
  st.engine = structure_engine_make(error);
  if (st.engine == nullptr) {
    echo_message(ed, error.message.c_str());
    return FALSE;
  }
  const std::string dir = user_description_dir();
  if (!dir.empty()) st.engine->add_search_dir(dir);
  bool failed = false;
  for (const std::string& file : user_files(dir)) {
    if (!st.engine->load_file(file, error) && !failed) {
      structure_error_show(ed, error);
      failed = true;
    }
  }
  st.descriptions_loaded = true;
  // The command that met an error stops there, so the message stays on the
  // echo line; the next one carries on with what loaded.
  return failed ? FALSE : TRUE;
}

bool structure_load_module(Editor& ed, const std::string& module) {
  StructureState& st = ed.structure;
  if (module.empty() || st.engine == nullptr) return false;
  if (st.modules_tried.insert(module).second) {
    StructureError error;
    // A system description that does not compile here is remembered, not
    // shown: it is named when its format is asked for.
    if (!st.engine->load_module(module, error)) st.broken_modules[module] = error.message;
  }
  return st.broken_modules.count(module) == 0;
}

void structure_load_known(Editor& ed) {
  for (const FormatEntry& f : builtin_formats()) (void)structure_load_module(ed, f.module);  // a failure is kept
}

Result structure_load(Editor& ed, int16_t, int64_t, KeyCode) {
  std::string name;
  const Result asked = ask_file_reply(ed, "Description file: ", name);
  if (asked != TRUE) return asked;
  if (structure_ready(ed) != TRUE) return FALSE;
  // Only a regular file is a description: the engine is not handed a
  // directory or a device (its compiler gives up on one).
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    echo_message(ed, ("ERROR: Not a description file: " + name).c_str());
    return FALSE;
  }
  StructureError error;
  if (!ed.structure.engine->load_file(name, error)) {
    structure_error_show(ed, error);
    return FALSE;
  }
  echo_message(ed, ("Loaded " + name).c_str());
  return TRUE;
}

}  // namespace zimb
