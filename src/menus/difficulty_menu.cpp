#include "menus/difficulty_menu.h"

ScreenId DifficultyMenu() {
    return ScreenId::OtherOptions;
}
