// The signal handlers: async-signal-safe calls only. They reach the saved mode and the
// flags they read through plain globals set before they go in.
#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "platform/dos/ending_signals.h"
#include "platform/programs/process.h"
#include "platform/programs/temporary_files.h"

namespace platform {

namespace {

// What a signal handler writes, knowing nothing of the frame: CAN ends any sequence a
// frame was cut off in, then colours reset, mouse off, cursor shown below row 25.
constexpr char kSignalRestore[] =
    "\030\033[0m\033[?1006l\033[?1003l\033[?1002l\033[?1000l\033[?25h\033[25H\r\n";

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

// Shared with the signal handlers, so plain and set before the handlers go in.
termios gSavedMode{};  // the mode found at start, put back on the way out
volatile sig_atomic_t gHaveSavedMode = 0;
volatile sig_atomic_t gReleased = 0;  // a child program has the terminal
// SIGINT and SIGQUIT are not ours: set whenever the terminal is in its saved mode, where its
// Ctrl+C and Ctrl+\ raise them for a child, or for nobody once we are on the way out.
volatile sig_atomic_t gInterruptsNotOurs = 0;
int gSignalPipe[2] = {-1, -1};  // handlers write the signal number, poll sees it
struct sigaction gPreviousCrashAction[sizeof kCrashSignals / sizeof kCrashSignals[0]];

void RestoreFromSignal() {
    ssize_t ignored = write(STDOUT_FILENO, kSignalRestore, sizeof kSignalRestore - 1);
    (void)ignored;
    if (gHaveSavedMode) tcsetattr(STDIN_FILENO, TCSANOW, &gSavedMode);
}

void NotifyMainLoop(int sig) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(sig);
    ssize_t ignored = write(gSignalPipe[1], &byte, 1);
    (void)ignored;
    errno = savedErrno;
}

// Appends `text` to the line being built in `line`, as far as it has room.
void AppendText(char* line, size_t room, const char* text) {
    size_t at = strnlen(line, room);
    while (*text != '\0' && at + 1 < room) line[at++] = *text++;
    line[at] = '\0';
}

// "warpdeck: ended by SIGTERM; DOOM2 was stopped", once the terminal has been put back.
void SayWhichSignalEnded(int sig, const char* stopped) {
    const char* name = "a signal";
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (kEndingSignals[i] == sig) name = kEndingSignalNames[i];
    }
    char line[160] = "warpdeck: ended by ";
    AppendText(line, sizeof line, name);
    if (stopped != nullptr) {
        AppendText(line, sizeof line, "; ");
        AppendText(line, sizeof line, stopped);
        AppendText(line, sizeof line, " was stopped");
    }
    AppendText(line, sizeof line, "\n");
    ssize_t ignored = write(STDERR_FILENO, line, strnlen(line, sizeof line));
    (void)ignored;
}

void OnTerminate(int sig) {
    // In the saved mode, the keyboard's Ctrl+C and Ctrl+\ are meant for a child.
    if (gInterruptsNotOurs && (sig == SIGINT || sig == SIGQUIT)) return;
    // A running program and everything it started go first, so that nothing is left
    // running without the terminal it was given; then what the run made for a while.
    const char* stopped = EndRunningProgram(sig);
    RemoveTemporaryPaths();
    RestoreFromSignal();
    SayWhichSignalEnded(sig, stopped);
    _exit(128 + sig);
}

void OnCrash(int sig) {
    // The running program is left no terminal of ours, as on a hang-up.
    EndRunningProgram(SIGHUP);
    RemoveTemporaryPaths();
    RestoreFromSignal();
    // Raised again with what was there before (the default action, or a sanitizer's
    // report); it is delivered when this handler returns.
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
        if (kCrashSignals[i] == sig) sigaction(sig, &gPreviousCrashAction[i], nullptr);
    }
    raise(sig);
}

// Continued by a shell's fg while a program runs: the terminal's foreground goes back to
// the program's group, which a stop from outside took from it.
void OnContinue(int sig) {
    GiveForegroundBackToProgram();
    NotifyMainLoop(sig);
}

void OnStop(int sig) {
    if (!gReleased) {
        NotifyMainLoop(sig);
        return;
    }
    // The terminal is the child's: stop at once, as without a handler.
    const int savedErrno = errno;
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    InstallStopHandler();
    errno = savedErrno;
}

// `blocked`: signals held back while the handler runs.
void Install(int sig, void (*handler)(int), int flags, struct sigaction* previous = nullptr,
             const sigset_t* blocked = nullptr) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    if (blocked != nullptr) action.sa_mask = *blocked;
    sigaction(sig, &action, previous);
}

}  // namespace

bool OpenSignalPipe() {
    return pipe2(gSignalPipe, O_NONBLOCK | O_CLOEXEC) == 0;
}

int SignalPipe() {
    return gSignalPipe[0];
}

void PassOnSignal(int sig) {
    NotifyMainLoop(sig);
}

void KeepSavedMode(const termios& mode) {
    gSavedMode = mode;
    gHaveSavedMode = 1;
}

const termios& SavedMode() {
    return gSavedMode;
}

void SetInterruptsOurs(bool ours) {
    gInterruptsNotOurs = ours ? 0 : 1;
}

void SetTerminalReleased(bool released) {
    gReleased = released ? 1 : 0;
}

void InstallStopHandler() {
    Install(SIGTSTP, OnStop, SA_RESTART);
}

void InstallSignalHandlers() {
    // One ending at a time: a second signal waits for the first one's handler, which ends
    // the run.
    const sigset_t ending = EndingSignalSet();
    for (int sig : kEndingSignals) Install(sig, OnTerminate, 0, nullptr, &ending);
    for (size_t i = 0; i < sizeof kCrashSignals / sizeof kCrashSignals[0]; ++i) {
        Install(kCrashSignals[i], OnCrash, SA_RESETHAND, &gPreviousCrashAction[i]);
    }
    Install(SIGWINCH, NotifyMainLoop, SA_RESTART);
    Install(SIGCONT, OnContinue, SA_RESTART);
    InstallStopHandler();
}

}  // namespace platform
