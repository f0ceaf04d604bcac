// The warp of the games whose levels are an episode and a map (Doom, Heretic): the level
// list and the key-by-key entry of the episode and the map at its right.
#pragma once

#include "core/game_traits.h"
#include "core/screen_id.h"

// With a target set, clears it (back to E1M1) without drawing anything; otherwise draws
// `levels` and goes on with the entry.
ScreenId EpisodeMapWarp(const LevelList& levels);
// The entry, on a list already drawn in black on grey. Keys outside the range are
// ignored; ESC at either prompt leaves E1M1.
ScreenId EpisodeMapEntry(const LevelList& levels);
