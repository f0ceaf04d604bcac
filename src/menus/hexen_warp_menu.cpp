#include "menus/hexen_warp_menu.h"

ScreenId HexenWarpMenu() {
    return ScreenId::MainMenu;
}
