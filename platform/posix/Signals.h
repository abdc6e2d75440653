#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal) end the
// program. The handler only notes the signal; the main loop then does the
// close's work once and ends. A second signal while that work runs ends the
// process at once. A signal that the game was started with ignored (nohup)
// stays ignored.

namespace platform {

void catchEndSignals();
// The end signal that came, 0 while none did.
int endSignal();
// Ends the process as the signal would have, so that whoever started it
// sees how it ended.
[[noreturn]] void endAsSignal(int sig);

}  // namespace platform
