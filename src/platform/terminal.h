// The real backend: the terminal on standard input and output.
#pragma once

namespace platform {

// Saves the terminal's mode, switches to raw input with mouse reporting and a hidden
// cursor, installs the signal handlers that put it back on every way out, and makes
// this terminal the backend. The first flush draws the whole screen.
void UseTerminalHost();

}  // namespace platform
