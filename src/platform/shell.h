// The DOS command interpreter inside the program. No text ever reaches a host shell.
#pragma once

#include <string_view>

namespace platform {

// Runs one command line: MOVE, a drive change, CD, DIR, a batch file or a program.
// Output goes to the screen at the cursor in the current colours. Drive and directory
// changes stay in force for the program afterwards.
void ShellRun(std::string_view commandLine);

}  // namespace platform
