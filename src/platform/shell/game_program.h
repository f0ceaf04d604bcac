// What a game's program is: the file the shell runs for its name, the names of the links
// on the way to it, and whether it is the source-port wrapper, which says which engine it
// runs. What Warpdeck makes of those names (which engine that is) is its own affair.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/shell.h"

namespace platform {

// The line the source-port wrapper holds near its top, by which it is known.
inline constexpr std::string_view kWrapperMark = "# warpdeck-source-port: answers --engine GAME";

struct GameProgram {
    ProgramFile file;
    // A host program's names: its own, then each link's target's on the way to the file.
    std::vector<std::string> names;
    // A host program that is the wrapper: the engine it runs (its path), or "" when it
    // names none.
    bool wrapper = false;
    std::string wrapperEngine;
};

// The program the shell would run for `dosName` (a path to the program's name without an
// extension: "C:\GAMES\DOOM2\DOOM2"); `game` ("DOOM2") is what the wrapper is asked about.
GameProgram FindGameProgram(const std::string& dosName, std::string_view game);

}  // namespace platform
