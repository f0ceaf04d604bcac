// MOVE: its arguments parsed, then each source moved: a rename, or a copy then delete
// across host file systems.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/shell.h"

namespace platform {

// What MOVE's arguments ask for.
struct MoveRequest {
    std::vector<std::string> sources;  // as typed; a source may hold wildcards
    std::string destination;           // a directory, or a new name for a single file
    std::string error;                 // the line DOS prints when the arguments are wrong
};

// MOVE [/Y | /-Y] source[,source...] destination: the sources as words and parts between
// commas, the last word the destination.
MoveRequest ParseMove(std::string_view args);

// Moves files into a directory or to a name, a line for each at the cursor. Done when every
// file named was moved; else the first DOS error, as "move SOURCE to DESTINATION" with the
// destination as typed when the destination or a move failed, or for a source that names
// nothing "move SOURCE".
CommandOutcome MoveCommand(std::string_view args);

}  // namespace platform
