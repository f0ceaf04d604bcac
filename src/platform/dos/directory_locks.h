// A directory held by one run at a time: a game's directory while its PARMS.BAT is there,
// so that two homes configured with the same game directory never take each other's. The
// lock is on the directory itself (flock), which the system frees when the process ends,
// however it ends.
#pragma once

#include <string_view>

namespace platform {

enum class DirectoryClaim {
    Ours,        // this run holds it, from now or from before
    Another,     // another process holds it
    Unlockable,  // it cannot be locked (no such directory, a file system without locks)
};

// Claims the directory a DOS path names, without waiting.
DirectoryClaim ClaimDirectory(std::string_view dosDirectory);

// Lets a claimed directory go; one that is not held is left as it is.
void ReleaseDirectory(std::string_view dosDirectory);

}  // namespace platform
