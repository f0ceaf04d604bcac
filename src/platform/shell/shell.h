// shell/, on programs/: the DOS command interpreter, its commands, a host program's arguments,
// the command tail.
// The DOS command interpreter inside the program. No text ever reaches a host shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/errors.h"
#include "platform/programs/process.h"

namespace platform {

// What a built-in command made of its line: done, or the DOS error that stopped it, with
// its reason in DOS words and the host path beside the DOS one. A program, ECHO and REM
// are always done; how a program ended is LastProgramOutcome.
struct CommandOutcome {
    std::optional<DosError> error;  // none when done
    bool Done() const { return !error.has_value(); }
};

// Runs one command line: MOVE, a drive change, CD, DIR, a batch file or a program.
// Output goes to the screen at the cursor in the current colours. Drive and directory
// changes stay in force for the program afterwards. Returns the outcome of the last
// command it ran (for a batch file, of its last line that ran one).
// Each command line starts afresh, as COMMAND /C does: echo on, no program run yet.
CommandOutcome ShellRun(std::string_view commandLine);

// The file a command name runs, found as the shell finds it (relative to the current
// directory, or by a path): a host program, a DOS program run through DOSBox, a batch file.
struct ProgramFile {
    enum class Kind { None, Host, Dos, Batch } kind = Kind::None;
    std::string host;  // its host path
};
ProgramFile FindProgram(const std::string& name);

// How the last program that the last command line ran ended, kept as DOS keeps
// ERRORLEVEL; a command line that ran none leaves it ended well.
const ProgramOutcome& LastProgramOutcome();

}  // namespace platform
