// Warpdeck's places on the host: the start directory, where WARPDECK.CFG lives and
// PARMS.BAT is written, as a DOS install has its own directory; and the data directory,
// where `warpdeck --setup` makes the games' directories, seen as a drive of its own.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class StartDirectorySource {
    Variable,           // WARPDECK_HOME
    WorkingDirectory,   // the current directory, which holds a WARPDECK.CFG
    XdgConfigHome,      // $XDG_CONFIG_HOME/warpdeck
    DefaultConfigHome,  // ~/.config/warpdeck
};

struct StartDirectoryChoice {
    std::string path;  // absolute host path; empty when there is no home to name
    StartDirectorySource source = StartDirectorySource::DefaultConfigHome;
};

// WARPDECK_HOME when set; else the working directory when it holds a WARPDECK.CFG (in
// any case, as DOS would find it); else $XDG_CONFIG_HOME/warpdeck, ~/.config/warpdeck
// when that is unset or not absolute. Touches nothing.
StartDirectoryChoice ChooseStartDirectory();

// The choice in words, for --help: "/home/u/.config/warpdeck (from XDG_CONFIG_HOME)".
std::string DescribeStartDirectory(const StartDirectoryChoice& choice);

struct StartFailure {
    int status = 1;       // 2 when the setup is at fault, 1 when the directory is
    std::string message;  // one line for standard error
};

// The drive letter of the data directory when WARPDECK_DRIVE_W does not map it elsewhere:
// W for Warpdeck, so a game set up there is W:\DOOM2 on every start, with no variable.
inline constexpr char kDataDrive = 'W';

// $XDG_DATA_HOME/warpdeck, ~/.local/share/warpdeck when that is unset or not absolute; ""
// when HOME is not known either. Touches nothing.
std::string ChooseDataDirectory();

// Makes the data directory when it is missing (mode 0700, each missing directory on the
// way too); the reason when that fails.
std::optional<std::string> MakeDataDirectory();

// Makes the chosen directory when it is missing (mode 0700, as the XDG rules ask), checks
// that it lies on a DOS drive, makes it the working directory, claims it, and makes it the
// drives' start directory. The drives must be mapped first. The claim is a lock on the
// file .warpdeck.lock in it, held until the process ends (the system frees it however
// the process ends), with the process id written in it: a home another Warpdeck holds
// fails with status 1, "warpdeck: another Warpdeck (pid N) is using HOME", before
// anything in it is changed. A home where the lock cannot be had is used without it.
std::optional<StartFailure> EnterStartDirectory();

// The process id a lock file holds, from the first bytes read of it: its first line, all
// digits, once it is written whole with its line end; 0 for anything else (nothing yet, a
// line cut short, a line longer than any process id takes).
pid_t LockHolderIn(std::string_view text);

}  // namespace platform
