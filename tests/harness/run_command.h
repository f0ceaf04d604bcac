// Running a host program to completion for tests: its arguments, working directory and
// environment as given, its standard output and error collected together.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace harness {

struct CommandResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string output;
};

// Runs `argv` (no shell) in `directory` with `environment` ("NAME=value" entries, the
// whole environment), standard input from /dev/null; after `timeout` it is killed.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& directory,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace harness
