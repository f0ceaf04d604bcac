// DOS programs run through DOSBox: which DOSBox, its configuration for one run, the mounts
// and commands that start the program, and the quoting that keeps the command tail as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DosProgram {
    char drive = 'C';                          // its drive, mounted in DOSBox at its root
    std::string driveRoot;                     // the host root of that drive
    std::string directory;                     // its DOS directory, "\GAMES\DOOM"
    std::string fileName;                      // "DOOM2.EXE"
    std::string commandTail;                   // as it stands: " -DEVPARM -WARP 07"
    std::optional<std::string> standardInput;  // its standard input in place of the keyboard
    std::string workingDirectory;              // host directory DOSBox starts in
};

// Where the program file at `hostFile` lies for DOSBox: its drive (the current one when it
// lies under that drive's root), that drive's root, its DOS directory and its name. A file
// under no drive has its own directory as the root of the current drive.
DosProgram DosProgramAt(const std::string& hostFile);

// The command tail as written on a DOSBox command line, so that its shell hands the
// program the tail unchanged: '%' doubled (the line is read as a batch line), and '<', '>'
// and '|' outside quotes put in quotes so that they never become redirections.
std::string DosBoxTail(std::string_view tail);

// The commands DOSBox runs for the program: mount, drive, directory, the program (with
// its standard input from `inputDosPath` when given) and exit.
std::vector<std::string> DosBoxCommands(const DosProgram& program, char spareDrive,
                                        const std::string& spareRoot,
                                        const std::string& inputDosPath);

// The DOSBox to run DOS programs with: `WARPDECK_DOSBOX` (a path, or a name looked up on
// PATH) when set, else `dosbox` on PATH. When there is none, `path` is empty and `problem`
// says why and what to do, in a line of the screen.
struct DosBoxChoice {
    std::string path;
    std::string problem;
};
DosBoxChoice FindDosBox();

// The configuration a run uses, from the user's own (`userConfig`, empty when there is
// none): every section but [autoexec], whose lines and mounts would get in the way, then
// an [autoexec] of ours, left empty as the commands come on the command line.
std::string DosBoxConfiguration(std::string_view userConfig);

// The user's configuration file of the emulator at `dosboxPath`, as the emulator itself
// names it (`-printconf`); empty when it names none that can be read.
std::string UserDosBoxConfiguration(const std::string& dosboxPath);

// Runs the program in the DOSBox at `dosboxPath` with the configuration above, and waits
// until DOSBox has closed. Returns "" or why it could not be started.
std::string RunDosProgram(const std::string& dosboxPath, const DosProgram& program);

}  // namespace platform
