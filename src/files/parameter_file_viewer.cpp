#include "files/parameter_file_viewer.h"

ScreenId ParameterFileViewer() {
    return ScreenId::MainMenu;
}
