// What a game's program is: the file the shell runs for its name, the names of the links
// on the way to it, and, for the source-port wrapper, its answer about the engines. What
// Warpdeck makes of those names (which engine that is) is its own affair.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/programs/source_port.h"
#include "platform/shell/shell.h"

namespace platform {

struct GameProgram {
    ProgramFile file;
    // A host program's names: its own, then each link's target's on the way to the file.
    std::vector<std::string> names;
    // A host program that is the wrapper (kWrapperMark), and its answer: the engine it
    // runs, what chose it and the others that can play the IWAD.
    bool wrapper = false;
    WrapperEngines engines;
};

// The program the shell would run for the game `game` ("DOOM2") in its DOS directory
// ("C:\GAMES\DOOM2\"); the wrapper is asked there about the IWAD `iwad` (a DOS name in
// that directory, "" for the directory's own), so its answer is what it will run.
GameProgram FindGameProgram(std::string_view dosDirectory, std::string_view game,
                            std::string_view iwad);

}  // namespace platform
