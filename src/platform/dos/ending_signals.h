// The signals that end Warpdeck, and a guard that holds them back while state their
// handlers read (the running program, the temporary files) changes.
#pragma once

#include <signal.h>

#include <iterator>

namespace platform {

inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Their names, in the same order, for the line that says which one ended the run.
inline constexpr const char* kEndingSignalNames[] = {"SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT"};
static_assert(std::size(kEndingSignalNames) == std::size(kEndingSignals));

inline sigset_t EndingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kEndingSignals) sigaddset(&set, sig);
    return set;
}

class EndingSignalsHeld {
  public:
    EndingSignalsHeld() {
        const sigset_t ending = EndingSignalSet();
        sigprocmask(SIG_BLOCK, &ending, &previous_);
    }
    ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t previous_{};
};

}  // namespace platform
