#pragma once
// SIGTERM and SIGHUP (logout, shutdown, `kill`) end the program like a close that cannot be refused.
// The signal handler does nothing but note the signal, wake the main loop through a pipe and arm a
// last-resort alarm; the action runs in the main loop (nested loops of modal dialogs included), on
// the GUI thread. When the program has not ended some seconds after the signal (a main loop that does
// not come back), the alarm ends the process: what autosave and the lock file hold then is what a crash
// leaves, never less.
#include <functional>

namespace EndSignals {

// Seconds a session manager usually allows between SIGTERM and SIGKILL, less a margin.
constexpr unsigned kGraceSeconds = 5;

// Installs the handlers for SIGTERM and SIGHUP. `onSignal` runs in the default main loop with the
// signal's number, once for each wake-up (signals that come together are handled once). A grace of 0
// arms no alarm. False, installing nothing, when the pipe cannot be made.
bool install(std::function<void(int)> onSignal, unsigned graceSeconds = kGraceSeconds);
// Restores the earlier handlers, stops the alarm and closes the pipe.
void uninstall();

}  // namespace EndSignals
