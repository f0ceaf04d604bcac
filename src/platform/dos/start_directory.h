// Warpdeck's home on the host: the start directory, where WARPDECK.CFG lives and
// PARMS.BAT is written, as a DOS install has its own directory.
#pragma once

#include <optional>
#include <string>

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

// Makes the chosen directory when it is missing (mode 0700, as the XDG rules ask), checks
// that it lies on a DOS drive, makes it the working directory and the drives' start
// directory. The drives must be mapped first.
std::optional<StartFailure> EnterStartDirectory();

}  // namespace platform
