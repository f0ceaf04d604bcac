// terminal/, the top part: the backends behind the console, the real terminal and the script.
// The real backend: the terminal on standard input and output.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Why this is no place for a full-screen program: standard input or output is not a
// terminal, or TERM is unset or "dumb". A line for standard error, or nothing when all is
// well. Looks only, so it comes before any change to the terminal.
std::optional<std::string> WhyNoTerminal();

// Saves the terminal's mode, switches to raw input with mouse reporting and a hidden
// cursor, installs the signal handlers that put it back on every way out, and makes
// this terminal the backend. The first flush draws the whole screen.
void UseTerminalHost();

}  // namespace platform
