#include "menus/doom_warp_menu.h"

ScreenId DoomWarpMenu() {
    return ScreenId::MainMenu;
}
