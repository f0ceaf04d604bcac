/*
 * Starts a program with fork and execve and gathers its output from a pipe until end of file or
 * the timeout. The parent polls for the time left, kills the child once when that runs out, reads
 * what remains and reaps it. A status of -1 means no child was started; the child itself exits
 * with 126 when chdir fails and 127 when execve does.
 */
#include "harness/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace harness {

CommandResult RunCommand(const std::vector<std::string>& argv, const std::string& directory,
                         const std::vector<std::string>& environment,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    int out[2];
    if (argv.empty() || pipe(out) != 0) return result;
    std::vector<char*> args;
    // The pointers borrow the caller's strings, and execve needs a null at the end of both arrays.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(directory.c_str()) != 0) _exit(126);
        // There is no PATH search, and a relative argv[0] is looked up from `directory`, as chdir
        // came first.
        execve(args[0], args.data(), env.data());
        _exit(127);
    }
    // The pipe reaches end of file only when every write end is closed, this one included.
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !killed) {
            kill(pid, SIGKILL);
            killed = true;
        }
        pollfd ready{out[0], POLLIN, 0};
        // After the kill each wait is limited to a second, as a grandchild may still hold the pipe
        // open.
        const int n = poll(&ready, 1, killed ? 1000 : static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (killed) break;
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace harness
