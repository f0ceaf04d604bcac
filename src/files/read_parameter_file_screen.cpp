#include "files/read_parameter_file_screen.h"

ScreenId ReadParameterFileScreen() {
    return ScreenId::OtherOptions;
}
