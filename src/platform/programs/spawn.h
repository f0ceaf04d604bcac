// Starting a host program: fork and exec, never through a shell, with its descriptors, its
// process group and the terminal's foreground set in the child before its exec, and its
// end tied to Warpdeck's, so that it never outlives a Warpdeck that died without a word.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct SpawnRequest {
    std::vector<std::string> argv;  // argv[0] is the host file executed (no PATH search)
    std::string workingDirectory;   // where it starts; empty for Warpdeck's own
    // The descriptors it gets as 0, 1 and 2 (each above 2); -1 leaves it Warpdeck's own.
    int input = -1;
    int output = -1;
    int error = -1;
    bool ownGroup = false;        // it leads a process group of its own
    int foregroundTerminal = -1;  // with ownGroup: that group takes this terminal's foreground
    // Called in the parent once the child leads its group and holds the foreground, while
    // the child waits before its exec: what the program must find as it starts (the
    // terminal back in its normal mode) is in place before its first instruction.
    void (*beforeExec)() = nullptr;
};

// Starts the program with default signal dispositions and no signal blocked, whatever
// Warpdeck has, and with SIGKILL as its parent-death signal. Returns 0 with its process id
// in `pid`, or the error that kept it from running (ENOENT, ENOEXEC, EACCES, ...), once the
// child has reached its exec.
int SpawnProgram(const SpawnRequest& request, pid_t& pid);

// `fd` moved above the standard three when it is one of them (free when Warpdeck was
// started with one closed), close-on-exec, so that a child's dup2 onto 0, 1 and 2 never
// meets the same number and keeps its close-on-exec flag.
int AboveStandard(int fd);

}  // namespace platform
