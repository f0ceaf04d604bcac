/*
 * Hands the Hexen level table to the shared numbered-level prompt.
 */
#include "menus/hexen_warp_menu.h"

#include "menus/level_number_entry.h"
#include "menus/warp_levels.h"

ScreenId HexenWarpMenu() {
    return LevelNumberWarp(kHexenLevels);
}
