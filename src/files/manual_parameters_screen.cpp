#include "files/manual_parameters_screen.h"

ScreenId ManualParametersScreen() {
    return ScreenId::MainMenu;
}
