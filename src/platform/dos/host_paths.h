// Host paths as the layer builds and tests them, each rule in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// "/games" and "doom" give "/games/doom"; "/" and "doom" give "/doom".
std::string JoinHostPath(const std::string& base, std::string_view name);
// The last component: "/games/doom/DOOM.EXE" gives "DOOM.EXE".
std::string HostBaseName(const std::string& path);
// All but the last component: "/games/doom/DOOM.EXE" gives "/games/doom", "/DOOM.EXE" gives
// "/", and a bare name "." .
std::string HostDirectoryOf(const std::string& path);

// The name a chain of symbolic links at `path` ends in, whether or not anything is there
// (`path` itself when it is no link); a relative link is read from its own directory.
// A chain that goes round, or is too long to follow, gives `path`.
std::string LinkedPath(const std::string& path);
// Every name on that chain, `path` first and the one it ends in last; `path` alone where
// LinkedPath gives `path`.
std::vector<std::string> LinkChain(const std::string& path);

// True when `path` is `root` or lies below it; both absolute and normalized. An empty
// root holds nothing.
bool LiesUnder(const std::string& path, const std::string& root);

// What the path names, symlinks followed.
bool IsHostDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file that we may execute.
bool IsExecutableFile(const std::string& path);

// The path of the executable `name` in a directory of PATH, or "" when there is none.
std::string FindOnPath(std::string_view name);

}  // namespace platform
