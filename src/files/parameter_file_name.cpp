#include "files/parameter_file_name.h"

std::string ParameterFileName(std::string_view answer) {
    std::string name(answer);
    if (answer.find('.') == std::string_view::npos) name += ".PAR";
    return name;
}
