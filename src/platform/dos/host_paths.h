// Host paths as the layer builds and tests them, each rule in one place.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "/games" and "doom" give "/games/doom"; "/" and "doom" give "/doom".
std::string JoinHostPath(const std::string& base, std::string_view name);
// The last component: "/games/doom/DOOM.EXE" gives "DOOM.EXE".
std::string HostBaseName(const std::string& path);
// All but the last component: "/games/doom/DOOM.EXE" gives "/games/doom", "/DOOM.EXE" gives
// "/", and a bare name "." .
std::string HostDirectoryOf(const std::string& path);

// True when `path` is `root` or lies below it; both absolute and normalized. An empty
// root holds nothing.
bool LiesUnder(const std::string& path, const std::string& root);

// What the path names, symlinks followed.
bool IsHostDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file that we may execute.
bool IsExecutableFile(const std::string& path);

// A new directory of our own (mode 0700) in TMPDIR, or /tmp when TMPDIR is unset or holds
// a double quote (the path may go on a command line in quotes): "/tmp/PREFIX-a1B2c3". ""
// with errno set when it cannot be made.
std::string MakePrivateDirectory(std::string_view prefix);

// The path of the executable `name` in a directory of PATH, or "" when there is none.
std::string FindOnPath(std::string_view name);

}  // namespace platform
