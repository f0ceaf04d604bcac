#include "menus/warp_menu.h"

#include "core/records.h"
#include "menus/episode_map_entry.h"
#include "menus/level_number_entry.h"

ScreenId WarpMenu() {
    switch (ActiveTraits().warp) {
        case WarpStyle::EpisodeMap:
            return EpisodeMapWarp();
        case WarpStyle::LevelNumber:
            return LevelNumberWarp();
    }
    return ScreenId::MainMenu;  // not reached: every style is a case above
}
