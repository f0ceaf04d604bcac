#include "menus/warp_menu.h"

#include "core/records.h"
#include "menus/episode_map_entry.h"
#include "menus/level_number_entry.h"

ScreenId WarpMenu() {
    const GameTraits& game = ActiveTraits();
    switch (game.warp) {
        case WarpStyle::EpisodeMap:
            return EpisodeMapWarp(game.levels);
        case WarpStyle::LevelNumber:
            return LevelNumberWarp(game.levels);
    }
    return ScreenId::MainMenu;  // not reached: every style is a case above
}
