// The progress helper of long operations: throttled messages on the echo line
// and a cheap Ctl-G poll that drops any other key whole.
#include "store/progress.h"

#include "editor.h"
#include "platform/machine.h"
#include "row_format.h"
#include "store/position.h"
#include "term/echo.h"
#include "term/keyboard.h"

namespace zimb {

Progress::Progress(Editor& ed, bool poll_at_first) : Progress(ed, EVERY_STEP, poll_at_first) {}

Progress::Progress(Editor& ed, ProgressCadence cadence, bool poll_at_first)
    : ed_(ed), cadence_(cadence), polled_(!poll_at_first) {}

Progress::~Progress() { finish(); }

// True when a message may go to the terminal now: the first one always, then
// one every PROGRESS_SEND_MS.
bool Progress::due() {
  const uint64_t now = ed_.machine->clock_ms();
  if (sent_ && now - last_send_ < PROGRESS_SEND_MS) return false;
  sent_ = true;
  last_send_ = now;
  return true;
}

void Progress::show(const char* text) {
  if (!due()) {
    held_ = true;
    held_tmpl_ = nullptr;
    held_text_ = text;
    return;
  }
  held_ = false;
  shown_text_ = text;
  echo_message(ed_, text);
}

void Progress::show(const char* tmpl, const char* number_format, Addr value) {
  if (!due()) {
    held_ = true;
    held_tmpl_ = tmpl;
    held_format_ = number_format;
    held_value_ = value;
    return;
  }
  held_ = false;
  shown_text_ = radix_message(tmpl, number_format, value);
  echo_message(ed_, shown_text_.c_str());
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
  if (take_key_is_abort(ed_)) return true;
  polled_ = false;  // someone is typing: the next progress point asks again
  return false;
}

// Only a wait takes a new size: an operation at work may hold windows that a
// smaller screen would have to close, so it sees the new size at its end.
bool Progress::poll_waiting() {
  if (ed_.machine->take_new_size()) {
    reframe_all(ed_);
    screen_size_changed(ed_);
    if (!held_ && !shown_text_.empty()) echo_message(ed_, shown_text_.c_str());
  }
  return poll_now();
}

void Progress::finish() {
  if (!held_) return;
  held_ = false;
  shown_text_ = held_tmpl_ != nullptr ? radix_message(held_tmpl_, held_format_, held_value_) : held_text_;
  echo_message(ed_, shown_text_.c_str());
}

}  // namespace zimb
