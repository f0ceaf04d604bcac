// The real terminal's signal handlers, and what they share with the main loop: the mode to
// put back, whether a child program has the terminal, whose Ctrl+C and Ctrl+\ they are,
// and the pipe through which the handlers pass SIGWINCH, SIGCONT and SIGTSTP on.
#pragma once

#include <termios.h>

namespace platform {

// The pipe the handlers write signal numbers to, one byte each; false when it cannot be
// made. Its read end, which the main loop polls and reads.
bool OpenSignalPipe();
int SignalPipe();
// Passes `sig` on to the main loop as its handler does, after it was read from the pipe
// too early.
void PassOnSignal(int sig);

// The mode found at start, which the handlers put back on every way out.
void KeepSavedMode(const termios& mode);
const termios& SavedMode();
// Whether SIGINT and SIGQUIT are Warpdeck's: not while the terminal is in its saved mode,
// where its Ctrl+C and Ctrl+\ are meant for a child, or for nobody on the way out.
void SetInterruptsOurs(bool ours);
// A child program has the terminal: a SIGTSTP then stops Warpdeck at once.
void SetTerminalReleased(bool released);

// The handlers of the ending signals (which end a running program's group first, remove
// the temporary files, restore the terminal and say which signal ended the run), of the
// crash signals, and those that pass SIGWINCH, SIGCONT and SIGTSTP on.
void InstallSignalHandlers();
// SIGTSTP's handler again, after the default action stopped the process.
void InstallStopHandler();

}  // namespace platform
