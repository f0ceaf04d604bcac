#include "files/create_parameter_file_screen.h"

ScreenId CreateParameterFileScreen() {
    return ScreenId::OtherOptions;
}
