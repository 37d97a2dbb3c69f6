// The current window's buffer as an editing target: each operation is the
// window's own (movepos, reframe, the line editing primitives at its cursor).
#include "store/edit_target.h"

#include <cstring>

#include "editor.h"
#include "store/buffer_edit.h"
#include "store/byte_cursor.h"
#include "store/line.h"
#include "store/line_edit.h"
#include "store/region_cmds.h"

namespace zimb {

Window* WindowTarget::w() const { return ed_.store.current_window; }
Window* WindowTarget::window() const { return w(); }
const RowFormat* WindowTarget::format() const { return w()->w_format; }
void WindowTarget::set_format(const RowFormat* format) { w()->w_format = format; }
uint8_t WindowTarget::swap() const { return w()->w_swap; }
void WindowTarget::set_swap(uint8_t swap) { w()->w_swap = swap; }
int8_t WindowTarget::shift() const { return w()->w_shift; }
void WindowTarget::set_shift(int8_t shift) { w()->w_shift = shift; }
int8_t& WindowTarget::unitpos() { return w()->w_unitpos; }
Addr WindowTarget::cursor() const { return cursor_addr(w()); }
Addr WindowTarget::base() const { return line_addr(w()->w_buffer->b_header); }
Addr WindowTarget::end() const { return buffer_end(w()->w_buffer); }
bool WindowTarget::move(int64_t n, Move how, Fit fit) { return movepos(w(), n, POS_CURSOR, how, fit); }
void WindowTarget::move_top(int64_t n, Move how, Fit fit) { movepos(w(), n, POS_TOP, how, fit); }
void WindowTarget::reframe() { (void)zimb::reframe(w()); }  // it set WF_HARD when the top moved
void WindowTarget::redraw(uint8_t flags) { w()->w_flags |= flags; }
void WindowTarget::changed(uint8_t flags) { mark_changed(ed_, flags); }

int WindowTarget::read(uint8_t* out, int n) const {
  if (n <= 0) return 0;
  const auto wanted = static_cast<uint32_t>(n);
  ConstByteCursor at{w()->w_curline, w()->w_curoff};
  const uint32_t count = is_header(at.line) ? 0 : at.read(out, wanted);
  std::memset(out + count, 0, wanted - count);
  return static_cast<int>(count);
}

void WindowTarget::put(Addr at, const uint8_t* bytes, int n) {
  (void)buffer_overwrite(ed_, ed_.store.current_buffer, at, bytes, nullptr, static_cast<Addr>(n));  // stops at the end
}

Result WindowTarget::insert(Addr n, uint8_t byte) { return line_insert(ed_, n, byte); }
Result WindowTarget::remove(Addr n, bool save) { return line_delete(ed_, n, save); }
void WindowTarget::overwrite(Addr n, uint8_t byte) { line_overwrite(ed_, n, byte); }
void WindowTarget::kill_start() { zimb::kill_start(ed_); }
bool WindowTarget::size_locked() const { return (ed_.store.current_buffer->b_flags & BF_SIZELOCK) != 0; }

CurrentTarget::CurrentTarget(Editor& ed)
    : window_(ed), target_(ed.store.edit_target != nullptr ? *ed.store.edit_target : window_) {}

}  // namespace zimb
