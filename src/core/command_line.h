// The game's command line, built from the launch choices, and the launch batch file.
#pragma once

inline constexpr const char* kLaunchBatchName = "PARMS.BAT";

// Rebuilds ParameterString from LaunchSettings and PwadList; with `writeBatch` also
// writes the two-line PARMS.BAT in the current directory.
void BuildCommandLine(bool writeBatch);
