// The progress helper of long operations: throttled messages on the echo line
// and a cheap Ctl-G poll that drops any other key whole.
#include "store/progress.h"

#include "display/row_format.h"
#include "editor.h"
#include "platform/machine.h"
#include "store/position.h"
#include "term/echo.h"
#include "term/keyboard.h"

namespace zimb {

Progress::Progress(Editor& ed) : ed_(ed) {}

Progress::~Progress() { finish(); }

void Progress::show(const char* text) {
  echo_message_held(ed_, text);
  const uint64_t now = ed_.machine->clock_ms();
  if (sent_ && now - last_send_ < PROGRESS_SEND_MS) {
    held_ = true;
    return;
  }
  sent_ = true;
  last_send_ = now;
  held_ = false;
  if (ed_.hooks.echo_row_out) ed_.hooks.echo_row_out(ed_);
}

void Progress::show(const char* tmpl, const char* number_format, uint32_t value) {
  show(radix_message(tmpl, number_format, value).c_str());
}

bool Progress::poll(uint64_t work) {
  work_since_poll_ += work;
  if (polled_ && work_since_poll_ < PROGRESS_POLL_WORK) return false;
  polled_ = true;
  work_since_poll_ = 0;
  return poll_now();
}

bool Progress::poll_now() {
  if (!key_waiting(ed_)) return false;
  reframe_all(ed_);
  return take_key_is_abort(ed_);
}

void Progress::finish() {
  if (!held_) return;
  held_ = false;
  if (ed_.hooks.echo_row_out) ed_.hooks.echo_row_out(ed_);
}

}  // namespace zimb
