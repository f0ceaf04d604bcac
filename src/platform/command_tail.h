// The command tail as DOS hands it to a program, and the two host conveniences before it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// A blank followed by the arguments joined by single blanks, or empty when there are none.
std::string MakeCommandTail(int argc, const char* const* argv);
void SetCommandTail(std::string tail);
const std::string& CommandTail();

// --help and --version: the text to print, or nothing when the arguments are the
// program's own.
std::optional<std::string> HostOptionOutput(int argc, const char* const* argv);

}  // namespace platform
