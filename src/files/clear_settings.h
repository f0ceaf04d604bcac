// Putting the launch choices back to their start values.
#pragma once

// Quiet: reset and return at once, nothing drawn. Otherwise the message over the main
// menu and a wait for a key or a click; the caller then shows the main menu again.
void ClearAllSettings(bool quiet);
