// Making an editor: every field starts at the system's initial value, and the
// calls that lower layers make into the core and the display are connected.
#include "editor.h"

#include "core/basic_cmds.h"
#include "core/command_loop.h"
#include "core/command_table.h"
#include "core/help.h"
#include "core/keys.h"
#include "display/display_cmds.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/screen_notice.h"
#include "files/file_cmds.h"
#include "files/on_disk.h"
#include "store/buffer.h"
#include "store/buffer_list.h"
#include "store/choice_list.h"
#include "structure/structure_view.h"
#include "store/edit_notice.h"

namespace zimb {

Editor::Editor(Machine& m) : machine(&m) {
  hooks.get_key = get_key;
  hooks.abort_cmd = abort_cmd;
  hooks.command_names = command_names;
  hooks.echo_row_out = echo_row_out;
  hooks.echo_row_written = echo_row_written;
  hooks.redraw_all = redraw_all;
  hooks.update_screen = redisplay;
  hooks.screen_resized = screen_resized;
  hooks.display_bytes = display_bytes;
  hooks.display_hex = display_hex;
  hooks.bad_key = bad_key;
  hooks.file_save = file_save;
  hooks.files_changed = files_changed;
  hooks.same_command = same_command;
  hooks.key_bound = key_bound;
  hooks.types_itself = types_itself;
  hooks.execute = execute;
  hooks.help = help;
  hooks.choices_show = choices_show;
  hooks.choices_hide = choices_hide;
  // The store core's changes are heard by the truncation flag, the buffer
  // list, the screen and the structure view, in that order.
  store.edit_listeners = {truncation_note, list_note_edit, screen_note_edit, structure_note_edit};
}

Editor::~Editor() { store_free_all(*this); }

}  // namespace zimb
