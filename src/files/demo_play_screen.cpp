#include "files/demo_play_screen.h"

ScreenId DemoPlayScreen() {
    return ScreenId::MainMenu;
}
