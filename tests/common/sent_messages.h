// The echo line's messages as they are sent, caught on the hook that sends
// them (they still go out). The hook is a plain function, so one log catches
// at a time; it lets go of the hook when it goes out of scope.
#pragma once
#include <string>
#include <vector>

#include "editor.h"

namespace zimb::test {

class SentMessages {
 public:
  explicit SentMessages(Editor& ed) : ed_(ed), send_(ed.hooks.echo_row_out) {
    active() = this;
    ed.hooks.echo_row_out = catch_and_send;
  }
  ~SentMessages() {
    ed_.hooks.echo_row_out = send_;
    active() = nullptr;
  }
  SentMessages(const SentMessages&) = delete;
  SentMessages& operator=(const SentMessages&) = delete;

  // The messages sent that start with prefix, without their trailing blanks.
  std::vector<std::string> starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& m : sent_) {
      if (m.rfind(prefix, 0) == 0) out.push_back(m.substr(0, m.find_last_not_of(' ') + 1));
    }
    return out;
  }

 private:
  static SentMessages*& active() {
    static SentMessages* log = nullptr;
    return log;
  }
  static void catch_and_send(Editor& ed) {
    SentMessages* log = active();
    log->sent_.push_back(ed.echo.message);  // what the echo line is about to show
    log->send_(ed);
  }

  Editor& ed_;
  void (*send_)(Editor& ed);
  std::vector<std::string> sent_;
};

}  // namespace zimb::test
