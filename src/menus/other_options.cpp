#include "menus/other_options.h"

ScreenId OtherOptions() {
    return ScreenId::MainMenu;
}
