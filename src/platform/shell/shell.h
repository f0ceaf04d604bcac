// shell/, on programs/: the DOS command interpreter, its commands, the command tail.
// The DOS command interpreter inside the program. No text ever reaches a host shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/programs/process.h"

namespace platform {

// Runs one command line: MOVE, a drive change, CD, DIR, a batch file or a program.
// Output goes to the screen at the cursor in the current colours. Drive and directory
// changes stay in force for the program afterwards.
// Each command line starts afresh, as COMMAND /C does: echo on, no program run yet.
void ShellRun(std::string_view commandLine);

// The arguments a host program is given for its command tail: the tail split at runs of
// blanks (a double-quoted part is one argument), each word that names a file through the
// DOS lookup (also after a leading '@') replaced by that file's name on disk, relative
// when it lies in or below the current directory; options and other words as typed.
std::vector<std::string> HostArguments(std::string_view tail);

// A response file (`@NAME`) as a host program must read it, for a copy handed on in its
// place: each word of a line that names a file given as HostArguments gives it (in double
// quotes when it holds a blank or a tab), every other line and word as it stands; line
// ends kept. None when no word changes, or the file is no response file (unreadable, or
// over 64 KiB), so that the file is handed on itself.
std::optional<std::string> ResponseFileForHost(const std::string& hostPath);

// How the last program that the last command line ran ended, kept as DOS keeps
// ERRORLEVEL; a command line that ran none leaves it ended well.
const ProgramOutcome& LastProgramOutcome();

}  // namespace platform
