// The command tail as DOS hands it to a program, and the host conveniences before it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A blank followed by the arguments joined by single blanks, or empty when there are none.
std::string MakeCommandTail(int argc, const char* const* argv);
void SetCommandTail(std::string tail);
const std::string& CommandTail();

// What the host makes of the arguments before DOS sees them.
struct HostOptions {
    enum class Action {
        Run,     // no option: the arguments are the command tail
        Print,   // -h/--help or -V/--version alone: `text` goes to standard output, status 0
        Setup,   // --setup alone: the games are set up from what the host has installed
        Refuse,  // an unknown option, or an option with other words: `text` goes to
                 // standard error, status 2
    };
    Action action = Action::Run;
    std::string text;
};
HostOptions ReadHostOptions(int argc, const char* const* argv);

// Writes all of `text` to standard output; the reason when that fails (a full disk, a
// closed pipe), as a line for standard error.
std::optional<std::string> WriteStandardOutput(std::string_view text);

}  // namespace platform
