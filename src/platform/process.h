// Starting host programs: directly (never through a host shell), with the terminal handed
// to them while they run, their output shown on the screen as it arrives, and Ctrl+C
// theirs, not Warpdeck's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct HostProgram {
    std::string path;                          // the host file to execute
    std::vector<std::string> arguments;        // its arguments, exactly as they arrive
    std::string workingDirectory;              // host directory it starts in
    std::optional<std::string> standardInput;  // fed to it in place of the terminal
};

// Runs the program and waits for it to end; its exit status is ignored. Its standard
// output and error go to the screen through the teletype as they arrive. Returns "" or,
// when it could not be started, why ("exec format error").
std::string RunHostProgram(const HostProgram& program);

// Runs `argv` (argv[0] the program's path) with no terminal, standard input and error on
// /dev/null, and returns up to `limitBytes` of its standard output. One that takes longer
// than `limitMs` is ended, and then nothing is returned.
std::string OutputOf(const std::vector<std::string>& argv, int limitMs, size_t limitBytes);

// The path of the executable `name` in a directory of PATH, or "" when there is none.
std::string FindOnPath(std::string_view name);

}  // namespace platform
