// Warpdeck's own options, read before the command tail goes to the DOS side: help,
// version and the set-up, each alone on the command line.
#pragma once

#include <string>

struct OwnOptions {
    enum class Action {
        Run,     // no option: the arguments are the command tail
        Print,   // -h/--help or -V/--version alone: `text` goes to standard output, status 0
        Setup,   // --setup alone: the games are set up from what the host has installed
        Refuse,  // an unknown option, or an option with other words: `text` goes to
                 // standard error, status 2
    };
    Action action = Action::Run;
    std::string text;
};

// Any word with a leading '-' is an option; one Warpdeck does not know is refused, shown
// printable.
OwnOptions ReadOwnOptions(int argc, const char* const* argv);
