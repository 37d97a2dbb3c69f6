// The one object that holds all mutable run-time state, grouped by subsystem.
// Every operation takes it as its first parameter; nothing else is mutable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "defs.h"
#include "display/screen_state.h"
#include "files/file_state.h"
#include "search/search_state.h"
#include "store/store_state.h"
#include "structure/structure_state.h"
#include "term/term_state.h"

namespace zimb {

class Machine;

// Calls a lower layer makes into a higher one. The core fills every one in
// when an Editor is made; a test may replace one to watch the calls.
struct Hooks {
  KeyCode (*get_key)(Editor& ed) = nullptr;
  CommandFn abort_cmd = nullptr;
  // Command names in completion order: hash chains 0 to 30, each from its head.
  std::vector<const char*> (*command_names)(const Editor& ed) = nullptr;
  // Draws the echo line's message (ed.echo.message) on the last row and
  // sends it at once.
  void (*echo_row_out)(Editor& ed) = nullptr;
  // The terminal's echo row was written directly (by the reply editor): what
  // it shows is unknown until the display sends it whole.
  void (*echo_row_written)(Editor& ed) = nullptr;
  // Something wrote over the terminal (a shell, a report): the next update
  // clears it and sends every row.
  void (*redraw_all)(Editor& ed) = nullptr;
  // A redraw in the middle of a command (a mid-edit failure, a query, a
  // shell's return): the windows are settled as the command loop would
  // settle them, then drawn.
  void (*update_screen)(Editor& ed) = nullptr;
  // The console's screen took a new size while a key was awaited: lay the
  // windows out again and draw everything.
  void (*screen_resized)(Editor& ed) = nullptr;
  CommandFn display_bytes = nullptr;
  CommandFn display_hex = nullptr;
  // Rebuilds the help listing in the list buffer (help without an argument)
  // before the list buffer is written to a file.
  CommandFn help = nullptr;
  // The key wait heard from the machine's file watches (their ids): the
  // files layer tells which buffers' files another program changed.
  void (*files_changed)(Editor& ed, const std::vector<int>& watches) = nullptr;
  // The buffer list's S(ave) saves the chosen buffer with file-save.
  CommandFn file_save = nullptr;
  // Beeps and names a key that cannot be used (data entry refuses keys).
  void (*bad_key)(Editor& ed, KeyCode key) = nullptr;
  // Pattern entry types a data key's own digit on the mask only while both
  // keys run the same command.
  bool (*same_command)(const Editor& ed, KeyCode a, KeyCode b) = nullptr;
  // Pattern entry refuses a stray Ctl-@ only while it runs no command.
  bool (*key_bound)(const Editor& ed, KeyCode key) = nullptr;
  // A pasted byte goes into a pattern only while its key types itself
  // (runs ins-self): a paste never runs a command.
  bool (*types_itself)(const Editor& ed, KeyCode key) = nullptr;
  // Pattern entry runs every typed key through the command loop's gate.
  Result (*execute)(Editor& ed, KeyCode key, int16_t f, int64_t n) = nullptr;
  // The reply editor lists the names a reply could still become in the list
  // buffer in a window (false when none can be had), and gives the windows
  // back as they were when the reply ends.
  bool (*choices_show)(Editor& ed, const std::vector<std::string>& names) = nullptr;
  void (*choices_hide)(Editor& ed) = nullptr;
};

// Thrown by the quit commands (and by a fatal set-up error) to end the program;
// the program entry catches it, tidies the terminal and exits with the status.
struct ProgramExit {
  int status = 0;
  std::string message;  // written to standard output for an abnormal end
};

struct Editor {
  explicit Editor(Machine& m);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  ~Editor();

  Machine* machine;
  Hooks hooks;
  TermState term;
  EchoState echo;
  ScreenState screen;
  StoreState store;
  KeyState keys;
  CommandState cmd;
  MacroState macro;
  FileState files;
  PatternState pattern;
  StructureState structure;
};

}  // namespace zimb
