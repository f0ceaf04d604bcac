// The one routine that prints any game's level list, under the heading of its warp style.
#pragma once

#include "core/game_traits.h"
#include "menus/level_names.h"

// Black on grey over the whole screen, then the heading and the levels from row 1: each
// at its place in the list's columns, cut at its column's end, a PWAD's marked with '*'
// in place of ')' and the mark explained on row 1.
void PrintLevelList(const GameTraits& game, const PlayedLevels& levels);
