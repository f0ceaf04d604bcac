#include "files/pwad_screen.h"

ScreenId PwadScreen() {
    return ScreenId::MainMenu;
}

ScreenId PwadFilePrompt() {
    return ScreenId::MainMenu;
}
