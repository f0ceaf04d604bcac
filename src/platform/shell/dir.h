// DIR: its arguments parsed, then the listing a batch at a time, a page at a time with /P.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell/shell.h"

namespace platform {

// What DIR's arguments ask for.
struct DirRequest {
    bool wide = false;   // /W: five names to a row
    bool pause = false;  // /P: a prompt each time the screen is full
    std::string path;    // as typed, "" for the current directory
    std::string error;   // the line DOS prints when the arguments are wrong, else ""
};

// DIR [path][mask] [/W] [/P], the switches in any case, also right after the path
// ("C:\GAMES/W") or one after another ("/W/P"); one path at most.
DirRequest ParseDir(std::string_view args);

// The listing at the cursor. Done when it listed, also when Ctrl+C at the page prompt ended
// it; else the DOS error: wrong arguments, a drive or directory that is not there, no
// file that matches ("file not found").
CommandOutcome DirCommand(std::string_view args);

}  // namespace platform
