#include "files/savegame_browser.h"

ScreenId SavegameBrowser() {
    return ScreenId::MainMenu;
}
