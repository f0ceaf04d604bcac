/*
 * Completes and tests parameter file names: "SETUP" becomes "SETUP.PAR", while "SETUP." already
 * holds a dot and stays.
 */
#include "files/parameter_file_name.h"

#include "files/file_names.h"

std::string ParameterFileName(std::string_view answer) {
    std::string name(answer);
    if (answer.find('.') == std::string_view::npos) name += ".PAR";
    return name;
}

bool IsParameterFileName(std::string_view name) {
    return UpperCase(std::string(name)).ends_with(".PAR");
}
