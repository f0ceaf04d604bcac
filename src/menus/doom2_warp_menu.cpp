#include "menus/doom2_warp_menu.h"

ScreenId DoomIIWarpMenu() {
    return ScreenId::MainMenu;
}
