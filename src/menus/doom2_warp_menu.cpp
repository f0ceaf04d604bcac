/*
 * Runs the level-number warp on the Doom II level list.
 */
#include "menus/doom2_warp_menu.h"

#include "menus/level_number_entry.h"
#include "menus/warp_levels.h"

ScreenId DoomIIWarpMenu() {
    return LevelNumberWarp(kDoomIILevels);
}
