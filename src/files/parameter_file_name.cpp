/*
 * Completes a typed parameter file name and tests its ending and folder parts, working on the text
 * alone.
 */
#include "files/parameter_file_name.h"

#include "files/file_names.h"
#include "platform/dos/text.h"

std::string ParameterFileName(std::string_view answer) {
    std::string name(answer);
    // A dot anywhere counts, even a last one: "GAME." stays as typed.
    if (answer.find('.') == std::string_view::npos) name += ".PAR";
    return name;
}

bool IsParameterFileName(std::string_view name) {
    return UpperCase(std::string(name)).ends_with(".PAR");
}

bool StaysInGameDirectory(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !platform::IsPathSeparator(name[end])) ++end;
        // Whole parts are compared: SUB/../X is refused, A..B passes.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}
