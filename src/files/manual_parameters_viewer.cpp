#include "files/manual_parameters_viewer.h"

ScreenId ManualParametersViewer() {
    return ScreenId::MainMenu;
}
