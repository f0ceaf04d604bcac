// The command tail as DOS hands it to a program: what follows the program's name.
#pragma once

#include <string>

namespace platform {

// A blank followed by the arguments joined by single blanks, or empty when there are none.
std::string MakeCommandTail(int argc, const char* const* argv);
void SetCommandTail(std::string tail);
const std::string& CommandTail();

}  // namespace platform
