// The shell's built-in commands that have rooms of their own, for its command table.
// Each takes what follows the command's name and writes its output at the cursor.
#pragma once

#include <string_view>

namespace platform {

// DIR [path][mask] [/W] [/P]: the DOS listing, wide with /W, a page at a time with /P.
void DirCommand(std::string_view args);
// MOVE [/Y | /-Y] source[,source...] destination: files into a directory or to a name.
void MoveCommand(std::string_view args);

}  // namespace platform
