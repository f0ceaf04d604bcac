// The warp of the games whose levels are an episode and a map (Doom, Heretic): the level
// list and the key-by-key entry of the episode and the map at its right.
#pragma once

#include "core/screen_id.h"
#include "menus/level_names.h"

// With a target set, clears it (back to E1M1) without drawing or reading anything;
// otherwise draws the active game's levels and goes on with the entry.
ScreenId EpisodeMapWarp();
// The entry, on a list of `levels` already drawn in black on grey: an episode the list
// offers, then a map. Other keys are ignored; ESC at either prompt leaves E1M1.
ScreenId EpisodeMapEntry(const PlayedLevels& levels);
