#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/drives.h"
#include "platform/host_io.h"
#include "platform/host_paths.h"
#include "platform/input.h"
#include "platform/screen.h"

extern char** environ;

namespace platform {

namespace {

constexpr size_t kOutputChunk = 4096;
// Without pidfds the end of a program is noticed by polling at this interval.
constexpr int kExitPollMs = 100;

// Keeps our descriptors clear of 0, 1 and 2 (free when Warpdeck was started with one of
// them closed), so that the child's dup2 onto them never meets the same number and keeps
// its close-on-exec flag.
int AboveStandard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

// A pipe for a child's output, both ends close-on-exec and above the standard three.
bool OutputPipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd.Reset(AboveStandard(ends[0]));
    writeEnd.Reset(AboveStandard(ends[1]));
    return readEnd.get() >= 0 && writeEnd.get() >= 0;
}

void WaitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// While a program runs, Ctrl+C and Ctrl+\ are the program's: Warpdeck ignores them and
// puts its own handling back afterwards.
class SignalsForChild {
  public:
    SignalsForChild() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInt_);
        sigaction(SIGQUIT, &ignore, &savedQuit_);
    }
    ~SignalsForChild() {
        sigaction(SIGINT, &savedInt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    SignalsForChild(const SignalsForChild&) = delete;
    SignalsForChild& operator=(const SignalsForChild&) = delete;

  private:
    struct sigaction savedInt_ {};
    struct sigaction savedQuit_ {};
};

// What posix_spawn needs besides the path: the child's descriptors and attributes (default
// dispositions and no blocked signal, whatever Warpdeck ignores), and argv ended by a null
// pointer.
class SpawnSetup {
  public:
    explicit SpawnSetup(const std::vector<std::string>& argv) {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        for (const std::string& arg : argv) args_.push_back(const_cast<char*>(arg.c_str()));
        args_.push_back(nullptr);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // posix_spawn, not posix_spawnp: no PATH search and never a shell for a file the
    // kernel refuses to execute. Returns 0 or the error.
    int Start(const std::string& path, pid_t& pid) {
        return posix_spawn(&pid, path.c_str(), &actions, &attributes, args_.data(), environ);
    }

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

  private:
    std::vector<char*> args_;
};

// A file holding the text that stands in for the terminal as standard input, read from
// its start like the temporary file DOS pipes through. False, with errno set, when it
// cannot be made.
bool InputFile(const std::string& text, Descriptor& file) {
    file.Reset(AboveStandard(static_cast<int>(memfd_create("warpdeck-stdin", MFD_CLOEXEC))));
    if (file.get() < 0) return false;
    if (const int error = WriteAll(file.get(), text); error != 0) {
        errno = error;
        return false;
    }
    return lseek(file.get(), 0, SEEK_SET) == 0;
}

void Show(const char* bytes, size_t count) {
    TeletypeWrite(std::string_view(bytes, count));
    Flush();
}

// Shows the program's output until it ends. A program that leaves a background child
// holding the pipe open ends all the same: what is in the pipe then is shown, the rest
// is not waited for.
void ShowOutputUntilExit(pid_t pid, int output) {
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    const Descriptor exitNotice(pidfd);
    bool reaped = false;
    bool endOfOutput = false;
    char chunk[kOutputChunk];
    while (!endOfOutput) {
        pollfd fds[2] = {{output, POLLIN, 0}, {pidfd, POLLIN, 0}};
        const int ready = poll(fds, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : kExitPollMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = ReadSome(output, chunk, sizeof chunk);
            if (n > 0) {
                Show(chunk, static_cast<size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                endOfOutput = true;
            }
            continue;
        }
        if (pidfd >= 0 && fds[1].revents != 0) break;
        if (pidfd < 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                break;
            }
        }
    }
    if (!endOfOutput) {
        fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
        for (ssize_t n; (n = ReadSome(output, chunk, sizeof chunk)) > 0;) {
            Show(chunk, static_cast<size_t>(n));
        }
    }
    if (!reaped) WaitForChild(pid);
}

// Starts `path` with `argv` (argv[0] included), its output and error into one pipe, and
// waits for it. The terminal is the child's while it runs.
std::string Spawn(const std::string& path, const std::vector<std::string>& argv,
                  const std::string& workingDirectory,
                  const std::optional<std::string>& standardInput) {
    Descriptor input;
    if (standardInput && !InputFile(*standardInput, input)) return DosReason(errno);
    Descriptor readEnd;
    Descriptor writeEnd;
    if (!OutputPipe(readEnd, writeEnd)) return DosReason(errno);

    // Every descriptor of ours is close-on-exec; the child gets exactly 0, 1 and 2.
    SpawnSetup setup(argv);
    if (input.get() >= 0) posix_spawn_file_actions_adddup2(&setup.actions, input.get(), 0);
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), 1);
    posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), 2);
    posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.c_str());

    std::string failure;
    SignalsForChild signals;
    Flush();
    CurrentBackend().releaseTerminal();
    pid_t pid = 0;
    const int rc = setup.Start(path, pid);
    writeEnd.Reset();
    input.Reset();
    if (rc == 0) {
        ShowOutputUntilExit(pid, readEnd.get());
    } else {
        failure = DosReason(rc);
    }
    CurrentBackend().reclaimTerminal();
    return failure;
}

}  // namespace

std::string RunHostProgram(const HostProgram& program) {
    std::vector<std::string> argv;
    argv.push_back(program.path);
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    return Spawn(program.path, argv, program.workingDirectory, program.standardInput);
}

std::string OutputOf(const std::vector<std::string>& argv, int limitMs, size_t limitBytes) {
    Descriptor readEnd;
    Descriptor writeEnd;
    if (!OutputPipe(readEnd, writeEnd)) return {};
    pid_t pid = 0;
    int rc = 0;
    {
        SpawnSetup setup(argv);
        posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&setup.actions, writeEnd.get(), 1);
        posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
        rc = setup.Start(argv[0], pid);
    }
    writeEnd.Reset();
    if (rc != 0) return {};

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char chunk[kOutputChunk];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            output.clear();
            break;
        }
        pollfd pfd{readEnd.get(), POLLIN, 0};
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ReadSome(readEnd.get(), chunk, sizeof chunk);
        if (n <= 0) break;
        if (output.size() < limitBytes) output.append(chunk, static_cast<size_t>(n));
    }
    WaitForChild(pid);
    return output;
}

std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) return {};
    std::string_view dirs = path;
    while (true) {
        const size_t end = std::min(dirs.find(':'), dirs.size());
        std::string dir(dirs.substr(0, end));
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
        if (end == dirs.size()) return {};
        dirs.remove_prefix(end + 1);
    }
}

}  // namespace platform
