// programs/, on dos/: host programs and DOSBox run, their output shown by the teletype.
// Starting host programs: directly (never through a host shell), their output through a
// pseudo-terminal onto the screen as it arrives, Ctrl+C theirs, not Warpdeck's, and how
// they ended kept for the caller.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HostProgram {
    std::string name;                          // as the command named it, for messages: "DOOM2"
    std::string path;                          // the host file to execute
    std::vector<std::string> arguments;        // its arguments, exactly as they arrive
    std::string workingDirectory;              // host directory it starts in
    std::optional<std::string> standardInput;  // fed to it in place of the terminal
};

// How a program ended, as DOS keeps ERRORLEVEL.
struct ProgramOutcome {
    enum class Kind {
        Exited,         // `number` is its exit status
        Signalled,      // `number` is the signal that ended it
        NotFound,       // no program of that name
        CouldNotStart,  // `reason` says why: no emulator, no interpreter, the kernel refused it
    };
    Kind kind = Kind::Exited;
    int number = 0;
    std::string reason;    // CouldNotStart: a line of the screen, CP437
    std::string emulator;  // set when the status or signal is the emulator's, not the game's
    bool EndedWell() const { return kind == Kind::Exited && number == 0; }
};

// How it ended, after the program's name: "ended with status 255", "was ended by signal 11
// (Segmentation fault)", "was not found", "could not start: exec format error", "could not
// start: its interpreter /usr/bin/perl was not found".
std::string OutcomeText(const ProgramOutcome& outcome);

// Runs the program and waits for its process to end, not for the end of its output: one
// that closes or redirects its output is waited for all the same. Its standard output and
// error are a pseudo-terminal of 80 x 25 whose output goes to the screen through the
// teletype as it arrives; its standard input is the terminal, or `standardInput`. With a
// terminal whose foreground is Warpdeck's, the program leads a process group of its own
// that holds the foreground while it runs, as a shell runs a job: Ctrl+C, Ctrl+\ and
// Ctrl+Z reach that whole group and not Warpdeck. A program stopped by Ctrl+Z is continued
// at once. Once it has ended, output that goes on (a child it left) is shown until it
// pauses, two seconds at most; then what is left of its group, and whatever else it left
// below Warpdeck in any group or session, gets SIGHUP, and SIGKILL two seconds later. The
// wait takes no timer: it wakes only for output, the program's end or stop (and the end of
// what it left, which is reaped then), and a terminal that went away, which ends the run
// (status 129) as SIGHUP would.
ProgramOutcome RunHostProgram(const HostProgram& program);

// For the handlers of the signals that end Warpdeck, so async-signal-safe: passes `sig` on
// to the running program's process group (to the program alone when it shares Warpdeck's),
// or to what is left of the group of one that has just ended, and to whatever else is
// running below Warpdeck, waits up to two seconds for all of it to end, then kills what is
// left, and takes the terminal's foreground back. Returns the program's name ("DOOM2")
// when it was still running, else nullptr.
const char* EndRunningProgram(int sig);

// For the handler of SIGCONT, so async-signal-safe: when Warpdeck was stopped while a
// program held the terminal's foreground and has been brought back to the foreground (a
// shell's fg), that foreground goes back to the program's group, which would otherwise
// be stopped at its every read of the terminal. Brought back in the background (bg), it
// leaves the terminal to whoever has it.
void GiveForegroundBackToProgram();

// Runs `argv` (argv[0] the program's path) with no terminal, standard input and error on
// /dev/null, and returns the first `limitBytes` of its standard output. One that has not
// ended, or not closed its output, within `limitMs` is ended, and then nothing is returned.
// It runs in a process group of its own (in `workingDirectory` when one is given), and
// nothing it started outlives the call.
std::string OutputOf(const std::vector<std::string>& argv, int limitMs, size_t limitBytes,
                     const std::string& workingDirectory = "");

}  // namespace platform
