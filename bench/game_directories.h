// Game directories as users' disks have them, made once for the bench's run.
#pragma once

#include <string>

namespace bench {

// Start directories with Doom II in a game directory of 1 000, 100 000 and 1 000 000
// files, and one with four games in directories of 100 000 files each.
struct LargeDrive {
    std::string thousand, hundredThousand, fourGames, million;   // start directories
    std::string thousandGame, hundredThousandGame, millionGame;  // host game directories
    std::string fourGamesFirst;  // the host directory of the first of the four
    size_t millionFiles = 0;     // the files the largest directory holds
};

const LargeDrive& Large();

}  // namespace bench
