// The name a parameter file is written and read under.
#pragma once

#include <string>
#include <string_view>

// The typed name with ".PAR" added when it holds no "."; otherwise as typed.
std::string ParameterFileName(std::string_view answer);
