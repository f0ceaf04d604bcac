// Running one host program: spawning it as a job of its own, its pseudo-terminal pumped
// into the teletype, waiting and ending it. Longer than the other rooms because these
// steps share one running program's state (pid, group, terminal descriptors) that the
// signal handlers also read; kept in one file so that state stays private to it.
#include "platform/programs/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/console/input.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/programs/teletype.h"

extern char** environ;

namespace platform {

namespace {

constexpr size_t kOutputChunk = 4096;
// Without pidfds the end of a program is noticed by polling at this interval.
constexpr int kExitPollMs = 100;
// After the program's end, output that pauses this long is taken as finished: a
// background child of its own may hold the terminal open for ever.
constexpr int kDrainQuietMs = 200;

// The program running now, for the handlers of SIGTERM and SIGHUP: its process, its
// process group when it leads one of its own (else 0), and the terminal whose foreground
// it was given (else -1) until Warpdeck has taken that back.
volatile sig_atomic_t gRunningProgram = 0;
volatile sig_atomic_t gRunningGroup = 0;
volatile sig_atomic_t gForegroundTerminal = -1;
// How long the program's group has to end after SIGTERM or SIGHUP was passed on to it.
constexpr int kPassOnWaitMs = 2000;
constexpr int kPassOnStepMs = 10;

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
// puts its own handling back afterwards. SIGTTOU too: in the background while the program
// has the foreground, Warpdeck still writes its output and sets the terminal's mode and
// foreground, which a terminal allows a process that ignores it.
class SignalsForChild {
  public:
    SignalsForChild() {
        for (size_t i = 0; i < kCount; ++i) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            sigaction(kSignals[i], &ignore, &saved_[i]);
        }
    }
    ~SignalsForChild() {
        for (size_t i = 0; i < kCount; ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    }
    SignalsForChild(const SignalsForChild&) = delete;
    SignalsForChild& operator=(const SignalsForChild&) = delete;

  private:
    static constexpr int kSignals[] = {SIGINT, SIGQUIT, SIGTTOU};
    static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];
    struct sigaction saved_[kCount] {};
};

// SIGTERM and SIGHUP held back while the process number of the running program changes.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t ending;
        sigemptyset(&ending);
        sigaddset(&ending, SIGTERM);
        sigaddset(&ending, SIGHUP);
        sigprocmask(SIG_BLOCK, &ending, &previous_);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_{};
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

    // The child in a process group of its own that it makes the foreground of `terminal`
    // before its exec, so that it never reads the terminal as a background process. The
    // first file action, while the child's descriptors are still ours.
    void LeadForegroundGroup(int terminal) {
        posix_spawnattr_setpgroup(&attributes, 0);
        short flags = 0;
        posix_spawnattr_getflags(&attributes, &flags);
        posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
        posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal);
    }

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

// The program's terminal: a pseudo-terminal of the screen's size. Its slave becomes the
// program's standard output and error only, never its controlling terminal, so that job
// control, Ctrl+C and Ctrl+\ stay with the real terminal and its process group.
bool OpenTerminal(Descriptor& master, Descriptor& slave) {
    master.Reset(AboveStandard(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)));
    if (master.get() < 0 || grantpt(master.get()) != 0 || unlockpt(master.get()) != 0) {
        return false;
    }
    char name[128];
    if (ptsname_r(master.get(), name, sizeof name) != 0) return false;
    slave.Reset(AboveStandard(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)));
    if (slave.get() < 0) return false;
    winsize size{};
    size.ws_row = kScreenRows;
    size.ws_col = kScreenColumns;
    return ioctl(slave.get(), TIOCSWINSZ, &size) == 0;
}

// Shows one read of the program's output; false at its end (EIO once every holder of the
// slave has closed it) or on an error.
bool ShowSome(int master) {
    char chunk[kOutputChunk];
    const ssize_t n = ReadSome(master, chunk, sizeof chunk);
    if (n > 0) {
        Show(chunk, static_cast<size_t>(n));
        return true;
    }
    return n < 0 && errno == EAGAIN;
}

// True once the program has ended; it is left unreaped, so that its output is read first.
bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

// A program with a group and the foreground of its own is stopped by a Ctrl+Z typed while
// it runs, and nothing here could resume it from the terminal: its whole group goes on at
// once, so that Ctrl+Z does what it does under DOS, nothing.
void ContinueIfStopped(pid_t pid) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WSTOPPED | WNOHANG) == 0 &&
        info.si_pid == pid) {
        killpg(pid, SIGCONT);
    }
}

// Shows the program's output until it ends, then what it left in the terminal. A program
// that leaves a background child holding the terminal ends all the same: once nothing has
// come for a while after its end, the rest is not waited for. `group`: the program leads
// a process group of its own, which is looked at for a stop between reads.
void ShowOutputUntilExit(pid_t pid, bool group, int master) {
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    const Descriptor exitNotice(pidfd);
    const int pollMs = pidfd >= 0 && !group ? -1 : kExitPollMs;
    bool open = true;
    while (open) {
        pollfd fds[2] = {{master, POLLIN, 0}, {pidfd, POLLIN, 0}};
        const int ready = poll(fds, pidfd >= 0 ? 2 : 1, pollMs);
        if (ready < 0 && errno != EINTR) break;
        if (group) ContinueIfStopped(pid);
        if (ready > 0 && fds[0].revents != 0) {
            open = ShowSome(master);
            continue;
        }
        if (pidfd >= 0 ? (ready > 0 && fds[1].revents != 0) : HasEnded(pid)) break;
    }
    while (open) {
        pollfd fd{master, POLLIN, 0};
        const int ready = poll(&fd, 1, kDrainQuietMs);
        if (ready < 0 && errno == EINTR) continue;
        open = ready > 0 && ShowSome(master);
    }
}

// Reaps the program, with the ending signals held so that their handler never sees a
// process number that is no longer the program's.
ProgramOutcome Reap(pid_t pid) {
    const SignalsHeld held;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    gRunningProgram = 0;
    gRunningGroup = 0;
    ProgramOutcome outcome;
    if (WIFSIGNALED(status)) {
        outcome.kind = ProgramOutcome::Kind::Signalled;
        outcome.number = WTERMSIG(status);
    } else {
        outcome.number = WEXITSTATUS(status);
    }
    return outcome;
}

ProgramOutcome CouldNotStart(int error) {
    ProgramOutcome outcome;
    outcome.kind = ProgramOutcome::Kind::CouldNotStart;
    outcome.reason = DosReason(error);
    return outcome;
}

// The terminal's foreground back to Warpdeck's process group, from wherever the program
// left it. Async-signal-safe; SIGTTOU is ignored by then, as Warpdeck is in the background.
void TakeForegroundBack() {
    const int terminal = gForegroundTerminal;
    if (terminal < 0) return;
    tcsetpgrp(terminal, getpgrp());
    gForegroundTerminal = -1;
}

// Signals the program's process group, or the program alone when it has none of its own.
void SignalProgram(pid_t pid, pid_t group, int sig) {
    if (group > 0) {
        killpg(group, sig);
    } else {
        kill(pid, sig);
    }
}

// True while a process of the group is left (one of another user's included).
bool GroupLeft(pid_t group) {
    return group > 0 && (killpg(group, 0) == 0 || errno == EPERM);
}

// Starts `path` with `argv` (argv[0] included), its output and error on a terminal of its
// own, and waits for it. The real terminal is the child's while it runs: with a terminal
// whose foreground is ours, the child leads a group of its own that holds the foreground.
ProgramOutcome Spawn(const std::string& path, const std::vector<std::string>& argv,
                     const std::string& workingDirectory,
                     const std::optional<std::string>& standardInput) {
    Descriptor input;
    if (standardInput && !InputFile(*standardInput, input)) return CouldNotStart(errno);
    Descriptor master;
    Descriptor slave;
    if (!OpenTerminal(master, slave)) return CouldNotStart(errno);

    const Backend& backend = CurrentBackend();
    const int terminal = backend.foregroundTerminal ? backend.foregroundTerminal() : -1;
    SpawnSetup setup(argv);
    if (terminal >= 0) setup.LeadForegroundGroup(terminal);
    // Every descriptor of ours is close-on-exec; the child gets exactly 0, 1 and 2.
    if (input.get() >= 0) posix_spawn_file_actions_adddup2(&setup.actions, input.get(), 0);
    posix_spawn_file_actions_adddup2(&setup.actions, slave.get(), 1);
    posix_spawn_file_actions_adddup2(&setup.actions, slave.get(), 2);
    posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory.c_str());

    ProgramOutcome outcome;
    SignalsForChild signals;
    Flush();
    // Its colours last as long as its output; the caller's come back afterwards.
    const uint8_t colours = Screen().attr;
    TeletypeStart();
    pid_t pid = 0;
    int rc = 0;
    {
        const SignalsHeld held;
        if (terminal >= 0) gForegroundTerminal = terminal;
        rc = setup.Start(path, pid);
        if (rc == 0) {
            gRunningProgram = pid;
            if (terminal >= 0) {
                gRunningGroup = pid;
                // The child has done it already; this covers a group that was not yet
                // made when we looked.
                tcsetpgrp(terminal, pid);
            }
        }
    }
    // Only now that the child holds the foreground does the terminal go back to its own
    // mode, so that no Ctrl+C typed meanwhile raises SIGINT in the group that started us.
    backend.releaseTerminal();
    slave.Reset();
    input.Reset();
    if (rc == 0) {
        ShowOutputUntilExit(pid, terminal >= 0, master.get());
        outcome = Reap(pid);
    } else {
        outcome = CouldNotStart(rc);
    }
    // Raw mode comes back while the program's group still holds the foreground, so that a
    // Ctrl+C typed as it ends is a key of ours and never a SIGINT to our own group.
    backend.reclaimTerminal();
    {
        const SignalsHeld held;
        TakeForegroundBack();
    }
    SetColours(AttrFg(colours), AttrBg(colours));
    return outcome;
}

}  // namespace

std::string OutcomeText(const ProgramOutcome& outcome) {
    switch (outcome.kind) {
        case ProgramOutcome::Kind::NotFound:
            return "was not found";
        case ProgramOutcome::Kind::CouldNotStart:
            return "could not start: " + outcome.reason;
        case ProgramOutcome::Kind::Exited:
        case ProgramOutcome::Kind::Signalled:
            break;
    }
    std::string text = outcome.kind == ProgramOutcome::Kind::Exited
                           ? "ended with status " + std::to_string(outcome.number)
                           : "ended by signal " + std::to_string(outcome.number) + " (" +
                                 strsignal(outcome.number) + ")";
    if (outcome.kind == ProgramOutcome::Kind::Signalled) text = "was " + text;
    return outcome.emulator.empty() ? text : "could not run: " + outcome.emulator + " " + text;
}

void EndRunningProgram(int sig) {
    const pid_t pid = gRunningProgram;
    const pid_t group = gRunningGroup;
    if (pid > 0) {
        SignalProgram(pid, group, sig);
        // A group stopped by Ctrl+Z would never see the signal.
        if (group > 0) killpg(group, SIGCONT);
        bool reaped = false;
        const timespec step{0, kPassOnStepMs * 1000000L};
        bool ended = false;
        for (int waited = 0; waited < kPassOnWaitMs && !ended; waited += kPassOnStepMs) {
            if (!reaped) reaped = waitpid(pid, nullptr, WNOHANG) != 0;
            ended = reaped && !GroupLeft(group);
            if (!ended) nanosleep(&step, nullptr);
        }
        if (!ended) {
            SignalProgram(pid, group, SIGKILL);
            while (!reaped && waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        gRunningProgram = 0;
        gRunningGroup = 0;
    }
    TakeForegroundBack();
}

ProgramOutcome RunHostProgram(const HostProgram& program) {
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

}  // namespace platform
