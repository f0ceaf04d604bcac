// Running one host program: spawning it as a job of its own, its pseudo-terminal pumped
// into the teletype, waiting for it and ending what it leaves. Longer than the other rooms
// because these steps share one running program's state (pid, group, terminal
// descriptors) that the signal handlers also read; kept in one file so that state stays
// private to it.
#include "platform/programs/process.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/console/cp437.h"
#include "platform/console/input.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/ending_signals.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/programs/interpreter.h"
#include "platform/programs/leftovers.h"
#include "platform/programs/spawn.h"
#include "platform/programs/teletype.h"
#include "platform/programs/temporary_files.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kOutputChunk = 4096;
// After the program's end, output that pauses this long is taken as finished, and none is
// shown later than this after the end: a background child of its own may hold the
// terminal open and write for ever.
constexpr int kDrainQuietMs = 200;
constexpr int kDrainMostMs = 2000;
// How long a program's group has to end after it was given SIGTERM or SIGHUP, and the
// steps in which that is looked at (a group's members are no children of ours, so nothing
// tells of their end).
constexpr int kGroupEndMs = 2000;
constexpr int kGroupStepMs = 10;
// Rounds of SIGKILL for what is left after that: each takes the generation a killed
// process leaves (10 ms apart).
constexpr int kKillRounds = 100;
// Room for the program's name in the line that says it was stopped.
constexpr size_t kNameRoom = 64;

// The program running now, for the signal handlers: its process (0 once reaped), its
// process group when it leads one of its own (else 0; kept until what is left of it has
// been ended), the terminal whose foreground it was given (else -1) until Warpdeck has
// taken that back, and its name.
volatile sig_atomic_t gRunningProgram = 0;
volatile sig_atomic_t gRunningGroup = 0;
volatile sig_atomic_t gForegroundTerminal = -1;
char gProgramName[kNameRoom] = {};

// A pipe, both ends close-on-exec (and `flags`) and above the standard three.
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd, int flags = 0) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | flags) != 0) return false;
    readEnd.Reset(AboveStandard(ends[0]));
    writeEnd.Reset(AboveStandard(ends[1]));
    return readEnd.get() >= 0 && writeEnd.get() >= 0;
}

int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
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

// The write end of the pipe that SIGCHLD is told on, while a child is waited for.
volatile sig_atomic_t gChildNotice = -1;

void OnChild(int) {
    const int savedErrno = errno;
    const char byte = 0;
    ssize_t ignored = write(gChildNotice, &byte, 1);
    (void)ignored;
    errno = savedErrno;
}

// SIGCHLD as a byte on a pipe that the waits poll, so that a child's end and its stops are
// seen at once, with no timer, whichever thread the signal is given to. The handler is
// Warpdeck's only while a child is waited for; being a handler, not SIG_IGN (which a parent
// may have left us), it also keeps the child's status for us to read.
class ChildNotices {
  public:
    ChildNotices() {
        if (!MakePipe(read_, write_, O_NONBLOCK)) return;
        gChildNotice = write_.get();
        struct sigaction notice {};
        notice.sa_handler = OnChild;
        notice.sa_flags = SA_RESTART;
        sigemptyset(&notice.sa_mask);
        ok_ = sigaction(SIGCHLD, &notice, &saved_) == 0;
    }
    ~ChildNotices() {
        if (ok_) sigaction(SIGCHLD, &saved_, nullptr);
        gChildNotice = -1;
    }
    ChildNotices(const ChildNotices&) = delete;
    ChildNotices& operator=(const ChildNotices&) = delete;

    bool ok() const { return ok_; }
    int fd() const { return read_.get(); }
    void Drain() const {
        char bytes[64];
        while (read(read_.get(), bytes, sizeof bytes) > 0) {
        }
    }

  private:
    Descriptor read_;
    Descriptor write_;
    struct sigaction saved_ {};
    bool ok_ = false;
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

ProgramOutcome CouldNotStart(int error) {
    ProgramOutcome outcome;
    outcome.kind = ProgramOutcome::Kind::CouldNotStart;
    outcome.reason = DosReason(error);
    return outcome;
}

// The path the kernel opens for an interpreter named `name`: a relative one is taken from
// the program's working directory.
std::string InterpreterPath(const std::string& name, const std::string& workingDirectory) {
    return name.front() == '/' ? name : JoinHostPath(workingDirectory, name);
}

bool Missing(const std::string& path) {
    return access(path.c_str(), F_OK) != 0 && errno == ENOENT;
}

// The program is there, but the kernel found no file to run it with: say which one is
// missing when it is its interpreter, or the loader its interpreter needs in turn.
ProgramOutcome NoFileToRun(const std::string& path, const std::string& workingDirectory) {
    ProgramOutcome outcome = CouldNotStart(ENOENT);
    const std::string interpreter = InterpreterOf(path);
    if (interpreter.empty()) return outcome;
    const std::string where = InterpreterPath(interpreter, workingDirectory);
    if (Missing(where)) {
        outcome.reason = "its interpreter " + Utf8ToCp437(interpreter) + " was not found";
        return outcome;
    }
    // An ELF interpreter names its loader; a script in that place, its own interpreter.
    const std::string loader = InterpreterOf(where);
    if (!loader.empty() && Missing(InterpreterPath(loader, workingDirectory))) {
        bool script = false;
        InterpreterOf(where, &script);
        outcome.reason = std::string(script ? "the interpreter " : "the loader ") +
                         Utf8ToCp437(loader) + " of its interpreter " + Utf8ToCp437(interpreter) +
                         " was not found";
    }
    return outcome;
}

// Reaps the program, which has ended, with the ending signals held so that their handler
// never sees a process number that is no longer the program's.
ProgramOutcome Reap(pid_t pid) {
    const EndingSignalsHeld held;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    gRunningProgram = 0;
    ProgramOutcome outcome;
    if (WIFSIGNALED(status)) {
        outcome.kind = ProgramOutcome::Kind::Signalled;
        outcome.number = WTERMSIG(status);
    } else {
        outcome.number = WEXITSTATUS(status);
    }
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
    } else if (pid > 0) {
        kill(pid, sig);
    }
}

// True while a process of the group is left (one of another user's included).
bool GroupLeft(pid_t group) {
    return group > 0 && (killpg(group, 0) == 0 || errno == EPERM);
}

// Ends the program, its group and whatever else it left below Warpdeck: `sig` to them
// all (to the program alone when it has no group of its own), SIGCONT so that a group
// stopped by Ctrl+Z sees it, up to two seconds for all of it to go, then SIGKILL. The
// program is reaped here unless it has been (`pid` 0), and so is every leftover that has
// become Warpdeck's child, so that none that has ended counts as left. Async-signal-safe.
void EndProgramAndLeftovers(pid_t pid, pid_t group, int sig) {
    ReapEndedChildren(pid);
    if (pid <= 0 && !GroupLeft(group) && !LeftoversAlive()) return;
    SignalProgram(pid, group, sig);
    if (group > 0) killpg(group, SIGCONT);
    SignalLeftovers(sig, pid, group);
    bool reaped = pid <= 0;
    bool ended = false;
    const timespec step{0, kGroupStepMs * 1000000L};
    for (int waited = 0;; waited += kGroupStepMs) {
        if (!reaped) reaped = waitpid(pid, nullptr, WNOHANG) != 0;
        ReapEndedChildren(reaped ? 0 : pid);
        ended = reaped && !GroupLeft(group) && !LeftoversAlive();
        if (ended || waited >= kGroupEndMs) break;
        nanosleep(&step, nullptr);
    }
    if (ended) return;
    SignalProgram(pid, group, SIGKILL);
    // What a killed process leaves comes to Warpdeck and is killed in the next round.
    for (int round = 0; round < kKillRounds; ++round) {
        SignalLeftovers(SIGKILL, 0, 0);
        if (!reaped) reaped = waitpid(pid, nullptr, WNOHANG) != 0;
        ReapEndedChildren(reaped ? 0 : pid);
        if (reaped && !LeftoversAlive()) break;
        nanosleep(&step, nullptr);
    }
    while (!reaped && waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    ReapEndedChildren(0);
}

// The program's name for the line that says it was stopped, kept where a handler can
// read it.
void KeepName(const std::string& name) {
    const std::string shown = name.empty() ? "the program" : Cp437ToPrintableUtf8(name);
    const size_t length = std::min(shown.size(), kNameRoom - 1);
    std::memcpy(gProgramName, shown.data(), length);
    gProgramName[length] = '\0';
}

// What the waits for one program look at: the program, its output (-1 once every holder
// has closed it), the notices of its end and stops, and Warpdeck's own terminal, polled
// for no event so that only a hang-up wakes them (-1 when there is none).
struct Watch {
    pid_t pid = 0;
    bool group = false;  // it leads a group of its own, continued when stopped
    int output = -1;
    const ChildNotices* notices = nullptr;
    int terminal = -1;
};

bool HungUp(const pollfd& terminal) {
    return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Shows the program's output until its process ends, whether its output is still open,
// closed or elsewhere. False when Warpdeck's terminal went away first.
bool ShowOutputUntilEnd(Watch& watch) {
    for (;;) {
        pollfd fds[3] = {
            {watch.output, POLLIN, 0}, {watch.notices->fd(), POLLIN, 0}, {watch.terminal, 0, 0}};
        if (poll(fds, 3, -1) < 0) continue;  // a signal handled; nothing else fails here
        if (HungUp(fds[2])) return false;
        if (fds[0].revents != 0 && !ShowSome(watch.output)) watch.output = -1;
        if (fds[1].revents != 0) {
            watch.notices->Drain();
            // What the program left and has ended since is reaped at once.
            ReapEndedChildren(watch.pid);
            if (watch.group) ContinueIfStopped(watch.pid);
            if (HasEnded(watch.pid)) return true;
        }
    }
}

// After the program's end, the output that still comes (from a child it left), until it
// pauses, two seconds at most in all. False when Warpdeck's terminal went away meanwhile.
bool ShowOutputAfterEnd(Watch& watch) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(kDrainMostMs);
    while (watch.output >= 0) {
        const int left = MillisecondsUntil(end);
        if (left == 0) break;
        pollfd fds[2] = {{watch.output, POLLIN, 0}, {watch.terminal, 0, 0}};
        const int ready = poll(fds, 2, std::min(kDrainQuietMs, left));
        if (ready < 0) continue;
        if (ready == 0) break;
        if (HungUp(fds[1])) return false;
        if (!ShowSome(watch.output)) watch.output = -1;
    }
    return true;
}

// Warpdeck's terminal went away while a program ran: the run ends as SIGHUP ends it, the
// program's group given SIGHUP and then SIGKILL, the temporary files removed.
[[noreturn]] void EndForLostTerminal() {
    const char* stopped = EndRunningProgram(SIGHUP);
    RemoveTemporaryPaths();
    std::string message = "warpdeck: lost its terminal";
    if (stopped != nullptr) message += std::string("; ") + stopped + " was stopped";
    EndProgram(128 + SIGHUP, message);
}

// Starts `path` with `argv` (argv[0] included), its output and error on a terminal of its
// own, and waits for it. The real terminal is the child's while it runs: with a terminal
// whose foreground is ours, the child leads a group of its own that holds the foreground.
ProgramOutcome Spawn(const std::string& name, const std::string& path,
                     const std::vector<std::string>& argv, const std::string& workingDirectory,
                     const std::optional<std::string>& standardInput) {
    Descriptor input;
    if (standardInput && !InputFile(*standardInput, input)) return CouldNotStart(errno);
    Descriptor master;
    Descriptor slave;
    if (!OpenTerminal(master, slave)) return CouldNotStart(errno);
    const ChildNotices notices;
    if (!notices.ok()) return CouldNotStart(errno);

    const Backend& backend = CurrentBackend();
    const int terminal = backend.foregroundTerminal ? backend.foregroundTerminal() : -1;
    SpawnRequest request;
    request.argv = argv;
    request.argv[0] = path;
    request.workingDirectory = workingDirectory;
    request.input = input.get();
    request.output = slave.get();
    request.error = slave.get();
    request.ownGroup = terminal >= 0;
    request.foregroundTerminal = terminal;
    // The terminal goes back to its own mode while the child holds the foreground and before
    // it runs: a program that looks at its terminal at once finds the mode it expects, and
    // no Ctrl+C typed meanwhile raises SIGINT in the group that started us.
    request.beforeExec = backend.releaseTerminal;

    ProgramOutcome outcome;
    SignalsForChild signals;
    Flush();
    // Its colours last as long as its output; the caller's come back afterwards.
    const uint8_t colours = Screen().attr;
    TeletypeStart();
    pid_t pid = 0;
    int rc = 0;
    {
        const EndingSignalsHeld held;
        KeepName(name);
        if (terminal >= 0) gForegroundTerminal = terminal;
        rc = SpawnProgram(request, pid);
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
    // A program that never started has had no terminal handed to it yet.
    if (rc != 0 && backend.releaseTerminal != nullptr) backend.releaseTerminal();
    slave.Reset();
    input.Reset();
    if (rc == 0) {
        Watch watch{pid, terminal >= 0, master.get(), &notices,
                    backend.terminalDescriptor ? backend.terminalDescriptor() : -1};
        if (!ShowOutputUntilEnd(watch)) EndForLostTerminal();
        outcome = Reap(pid);
        if (!ShowOutputAfterEnd(watch)) EndForLostTerminal();
        // Whatever it left behind, quiet or not, in its group or any other.
        EndProgramAndLeftovers(0, gRunningGroup, SIGHUP);
        const EndingSignalsHeld held;
        gRunningGroup = 0;
    } else {
        outcome = rc == ENOENT ? NoFileToRun(path, workingDirectory) : CouldNotStart(rc);
    }
    // Raw mode comes back while the program's group still holds the foreground, so that a
    // Ctrl+C typed as it ends is a key of ours and never a SIGINT to our own group.
    backend.reclaimTerminal();
    {
        const EndingSignalsHeld held;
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

void GiveForegroundBackToProgram() {
    const int terminal = gForegroundTerminal;
    const pid_t group = gRunningGroup;
    if (terminal < 0 || group <= 0 || tcgetpgrp(terminal) != getpgrp()) return;
    const int savedErrno = errno;
    tcsetpgrp(terminal, group);
    errno = savedErrno;
}

const char* EndRunningProgram(int sig) {
    const pid_t pid = gRunningProgram;
    EndProgramAndLeftovers(pid, gRunningGroup, sig);
    gRunningProgram = 0;
    gRunningGroup = 0;
    TakeForegroundBack();
    return pid > 0 ? gProgramName : nullptr;
}

ProgramOutcome RunHostProgram(const HostProgram& program) {
    std::vector<std::string> argv;
    argv.push_back(program.path);
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    return Spawn(program.name, program.path, argv, program.workingDirectory, program.standardInput);
}

std::string OutputOf(const std::vector<std::string>& argv, int limitMs, size_t limitBytes,
                     const std::string& workingDirectory) {
    Descriptor readEnd;
    Descriptor writeEnd;
    if (!MakePipe(readEnd, writeEnd)) return {};
    const Descriptor nothing(AboveStandard(OpenHostFile("/dev/null", O_RDWR | O_CLOEXEC)));
    if (nothing.get() < 0) return {};
    const ChildNotices notices;
    if (!notices.ok()) return {};
    SpawnRequest request;
    request.argv = argv;
    request.workingDirectory = workingDirectory;
    request.input = nothing.get();
    request.output = writeEnd.get();
    request.error = nothing.get();
    // A group of its own, so that what it starts ends with it.
    request.ownGroup = true;
    pid_t pid = 0;
    const int rc = SpawnProgram(request, pid);
    writeEnd.Reset();
    if (rc != 0) return {};

    std::string output;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    int open = readEnd.get();
    bool ended = false;
    char chunk[kOutputChunk];
    while (open >= 0 || !ended) {
        const int left = MillisecondsUntil(deadline);
        if (left == 0) {
            output.clear();
            break;
        }
        pollfd fds[2] = {{open, POLLIN, 0}, {notices.fd(), POLLIN, 0}};
        if (poll(fds, 2, left) <= 0) continue;
        if (fds[0].revents != 0) {
            const ssize_t n = ReadSome(open, chunk, sizeof chunk);
            if (n <= 0) open = -1;
            // The rest is read and dropped, so that the program is never held up writing it.
            const size_t room = limitBytes - std::min(limitBytes, output.size());
            if (n > 0) output.append(chunk, std::min(room, static_cast<size_t>(n)));
        }
        if (fds[1].revents != 0) {
            notices.Drain();
            ended = HasEnded(pid);
        }
    }
    // Ended or not, nothing of it stays: it answers a question, and what it started with
    // it has no business of its own.
    EndProgramAndLeftovers(pid, pid, SIGKILL);
    return output;
}

}  // namespace platform
