// Starting the programs that the shell runs: a host program directly (never through a
// host shell), a DOS program through DOSBox. While one runs the terminal is handed to it,
// its output is shown on the screen as it arrives, and Ctrl+C reaches it, not Warpdeck.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HostProgram {
    std::string path;                          // the host file to execute
    std::vector<std::string> arguments;        // its arguments, exactly as they arrive
    std::string workingDirectory;              // host directory it starts in
    std::optional<std::string> standardInput;  // fed to it in place of the terminal
};

// Runs the program and waits for it to end; its exit status is ignored. Its standard
// output and error go to the screen through the teletype as they arrive. Returns "" or,
// when it could not be started, why ("exec format error").
std::string RunHostProgram(const HostProgram& program);

// The path of the executable `name` in a directory of PATH, or "" when there is none.
std::string FindOnPath(std::string_view name);

struct DosProgram {
    char drive = 'C';                          // its drive, mounted in DOSBox at its root
    std::string driveRoot;                     // the host root of that drive
    std::string directory;                     // its DOS directory, "\GAMES\DOOM"
    std::string fileName;                      // "DOOM2.EXE"
    std::string commandTail;                   // as it stands: " -DEVPARM -WARP 07"
    std::optional<std::string> standardInput;  // its standard input in place of the keyboard
    std::string workingDirectory;              // host directory DOSBox starts in
};

// The command tail as written on a DOSBox command line, so that its shell hands the
// program the tail unchanged: '%' doubled (the line is read as a batch line), and '<', '>'
// and '|' outside quotes put in quotes so that they never become redirections.
std::string DosBoxTail(std::string_view tail);

// The commands DOSBox runs for the program: mount, drive, directory, the program (with
// its standard input from `inputDosPath` when given) and exit.
std::vector<std::string> DosBoxCommands(const DosProgram& program, char spareDrive,
                                        const std::string& spareRoot,
                                        const std::string& inputDosPath);

// Runs the program in the DOSBox at `dosboxPath` with a configuration of its own, and
// waits until DOSBox has closed. Returns "" or why it could not be started.
std::string RunDosProgram(const std::string& dosboxPath, const DosProgram& program);

}  // namespace platform
