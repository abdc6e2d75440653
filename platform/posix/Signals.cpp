#include "platform/posix/Signals.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t gSignal = 0;

void noted(int sig) {
  if (gSignal != 0) {
    // Asked twice: the close's work is taking too long.
    std::signal(sig, SIG_DFL);
    // Blocked while its own handler runs, the signal takes effect on return.
    std::raise(sig);
    return;
  }
  gSignal = sig;
}

}  // namespace

void catchEndSignals() {
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // Ignored by whoever started the game (nohup, a shell's background job):
    // they meant it to outlive that, and so it does.
    struct sigaction was {};
    if (::sigaction(sig, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = noted;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, nullptr);
  }
}

int endSignal() { return gSignal; }

void endAsSignal(int sig) {
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  // Reached only if the raise did not end the process; SIGTERM (15) gives status 143.
  std::_Exit(128 + sig);
}

}  // namespace platform
