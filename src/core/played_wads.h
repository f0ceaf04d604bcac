// The WADs the active game will play, in the order the game loads them: the one place that
// decides which IWAD that is.
#pragma once

#include <string>
#include <vector>

struct PlayedWad {
    std::string dosPath;
    bool iwad = false;  // the game's IWAD; every other is a PWAD chosen for the run
};

// The IWAD in force where the game has a choice (Hexen's expansion after the game's own
// IWAD, both taken for the IWAD), else the IWAD in the game's directory (the first of its
// row's IWAD files there, found in any case), then the PWADs of PwadList in their order;
// none of them while a parameter file stands in for the choices, as it does on the command
// line. No IWAD when none is there.
std::vector<PlayedWad> WadsPlayed();
