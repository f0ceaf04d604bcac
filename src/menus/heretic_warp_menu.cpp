#include "menus/heretic_warp_menu.h"

ScreenId HereticWarpMenu() {
    return ScreenId::MainMenu;
}
