// The one routine that prints any game's level list, under the heading of its warp style.
#pragma once

#include "core/game_traits.h"

// Black on grey over the whole screen, then the heading and the rows from row 1.
void PrintLevelList(const LevelList& levels, WarpStyle style);
// The fourth-episode entries in the list's right column; the colour is left as it is.
void PrintFourthEpisode(const LevelList& levels);
