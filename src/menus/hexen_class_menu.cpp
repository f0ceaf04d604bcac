#include "menus/hexen_class_menu.h"

ScreenId HexenClassMenu() {
    return ScreenId::OtherOptions;
}
