/*
 * Runs the episode-and-map warp on the Doom level list.
 */
#include "menus/doom_warp_menu.h"

#include "menus/episode_map_entry.h"
#include "menus/warp_levels.h"

ScreenId DoomWarpMenu() {
    return EpisodeMapWarp(kDoomLevels);
}
