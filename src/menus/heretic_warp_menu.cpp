/*
 * Runs the episode-and-map warp on the Heretic level list.
 */
#include "menus/heretic_warp_menu.h"

#include "menus/episode_map_entry.h"
#include "menus/warp_levels.h"

ScreenId HereticWarpMenu() {
    return EpisodeMapWarp(kHereticLevels);
}
