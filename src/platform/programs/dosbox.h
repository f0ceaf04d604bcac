// DOS programs run through DOSBox: which DOSBox, its configuration for one run, the mounts
// and commands that start the program, and the quoting that keeps the command tail as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/programs/process.h"

namespace platform {

struct DosProgram {
    std::string name;                          // as the command named it, for messages: "DOOM2"
    char drive = 'C';                          // its drive, mounted in DOSBox
    std::string driveRoot;                     // the host root of that drive
    std::string hostDirectory;                 // the host directory that holds it
    std::string fileName;                      // "DOOM2.EXE"
    std::string commandTail;                   // as it stands: " -DEVPARM -WARP 07"
    std::optional<std::string> standardInput;  // its standard input in place of the keyboard
    std::string workingDirectory;              // host directory DOSBox starts in
    // Files of ours it reads on the spare drive (SpareDriveOf), each a DOS name and its
    // contents: the copies of its response files.
    std::vector<std::pair<std::string, std::string>> spareFiles;
};

// The drive DOSBox gives the files of ours the program reads: Y, or X for a program on Y.
char SpareDriveOf(const DosProgram& program);

// Where the program file at `hostFile` lies for DOSBox: its drive (the current one when it
// lies under that drive's root), that drive's root, its directory and its name. A file
// under no drive has its own directory as the root of the current drive.
DosProgram DosProgramAt(const std::string& hostFile);

// What DOSBox mounts as the program's drive and the directory made current there. DOSBox
// reaches a directory by its own name only when that is a DOS name (8.3, of the characters
// DOS allows); any other shows there under an alias of DOSBox's making, and a blank or a
// '>' in a CD would split the line or redirect it. So the drive's root is mounted and its
// directory entered when every directory on the way has a DOS name, and otherwise the
// program's own directory is mounted as the root of its drive.
struct DosBoxPlace {
    std::string mountTarget;  // host directory mounted as the drive
    std::string directory;    // made current inside DOSBox: "\GAMES\DOOM2" or "\"
};
DosBoxPlace DosBoxPlaceOf(const DosProgram& program);
// True when DOSBox names the host file or directory `name` as it is (in upper case).
bool IsDosBoxName(std::string_view name);

// The command tail as written on a DOSBox command line, so that its shell hands the
// program the tail unchanged: '%' doubled (the line is read as a batch line), and '<', '>'
// and '|' outside quotes put in quotes so that they never become redirections. The tail
// ends at a carriage return or a line feed, as a DOS command tail ends at its CR; a line
// feed would start another command.
std::string DosBoxTail(std::string_view tail);

// The commands DOSBox runs for the program: mount (of `mountPath`, a directory that stands
// for the place's mount target), drive, directory, the program (with its standard input
// from `inputDosPath` when given) and exit. `spareRoot` is mounted as `spareDrive` when
// it is given.
std::vector<std::string> DosBoxCommands(const DosProgram& program, const std::string& mountPath,
                                        char spareDrive, const std::string& spareRoot,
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

// The configuration file named by what `-printconf` printed: one absolute path on a line
// of its own; "" for anything else.
std::string ConfigurationPathIn(std::string_view printconfOutput);

// The user's configuration file of the emulator at `dosboxPath`, as the emulator itself
// names it (`-printconf`); empty when it names none that can be read.
std::string UserDosBoxConfiguration(const std::string& dosboxPath);

// Runs the program in the DOSBox at `dosboxPath` with the configuration above, and waits
// until DOSBox has closed. DOSBox's own status is not the program's: a program that ran
// ended well unless DOSBox failed, and then the outcome names DOSBox.
ProgramOutcome RunDosProgram(const std::string& dosboxPath, const DosProgram& program);

}  // namespace platform
