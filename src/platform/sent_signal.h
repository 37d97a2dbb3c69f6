// Whether a signal came from another program (kill, sigqueue) rather than
// from a fault of this one: such a signal has no faulting instruction that
// runs again when its handler returns, and no address of ours.
#pragma once
#include <signal.h>

namespace zimb {

// Async-signal-safe. True also when there is no information.
inline bool signal_was_sent(const siginfo_t* info) {
  if (info == nullptr || info->si_code == SI_USER || info->si_code == SI_QUEUE) return true;
#ifdef SI_TKILL
  if (info->si_code == SI_TKILL) return true;
#endif
  return false;
}

}  // namespace zimb
