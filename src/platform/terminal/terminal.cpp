// The real terminal: its mode, the wait for input, resize and suspend, and the backend;
// the signal handlers are in terminal_signals.
#include "platform/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/input.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen.h"
#include "platform/dos/ending_signals.h"
#include "platform/dos/host_io.h"
#include "platform/programs/temporary_files.h"
#include "platform/terminal/held_input.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_signals.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kMouseOn = "\033[?1000h\033[?1002h\033[?1003h\033[?1006h";
constexpr std::string_view kMouseOff = "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
constexpr std::string_view kHideCursor = "\033[?25l";
// The most bytes of input taken in one read.
constexpr size_t kReadChunk = 4096;

struct TerminalState {
    int in = STDIN_FILENO;
    int out = STDOUT_FILENO;
    bool haveTermios = false;    // standard input is a terminal
    termios raw{};               // the mode while Warpdeck has the terminal
    Renderer renderer;           // the last frame sent and how to reach the next
    KeyDecoder decoder;          // input bytes to keys, keeps unfinished sequences
    Clock::time_point lastByte;  // when the decoder was last fed, for the ESC timeout
    bool active = false;         // the terminal is in our mode and must be put back
    bool released = false;       // a child program has the terminal
    // Keys and clicks that came while the window was too small, for when it is not.
    HeldInput held;
};

TerminalState gTerminal;

// A frame is written with the ending signals held back, so their restore never lands in
// the middle of a sequence.
void WriteFrame(std::string_view bytes) {
    if (bytes.empty()) return;
    const EndingSignalsHeld held;
    WriteAll(gTerminal.out, bytes);
}

void SetMode(const termios& mode) {
    if (gTerminal.haveTermios) tcsetattr(gTerminal.in, TCSANOW, &mode);
}

PointerCell PointerNow() {
    const MouseDriverState& mouse = MouseState();
    return PointerCell{MousePointerVisible(), mouse.y / 8 + 1, mouse.x / 8 + 1};
}

void FlushFrame() {
    WriteFrame(gTerminal.renderer.Render(Screen(), PointerNow()));
}

// The window's size, rows and columns; nothing when the terminal does not say.
std::optional<winsize> WindowSize() {
    winsize size{};
    if (ioctl(gTerminal.out, TIOCGWINSZ, &size) != 0 &&
        ioctl(gTerminal.in, TIOCGWINSZ, &size) != 0) {
        return std::nullopt;
    }
    return size;
}

void UpdateSize() {
    if (const auto size = WindowSize()) {
        gTerminal.renderer.SetTerminalSize(size->ws_row, size->ws_col);
    }
}

int MillisecondsUntil(Clock::time_point when) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// How long a window asked to grow is given to do so before the notice shows.
constexpr auto kWindowGrowthWait = std::chrono::milliseconds(500);

// A window smaller than the screen at start is asked once to grow to it; the notice that
// asks the user shows only when it has not grown in a moment. The signals other than
// SIGWINCH that came meanwhile are passed on to the main loop.
void AskForTheScreensSize() {
    const auto size = WindowSize();
    if (!size) return;
    const std::string request = WindowSizeRequest(size->ws_row, size->ws_col);
    if (request.empty()) return;
    WriteAll(gTerminal.out, request);
    const Clock::time_point deadline = Clock::now() + kWindowGrowthWait;
    std::string others;
    while (gTerminal.renderer.TooSmall()) {
        pollfd fd{SignalPipe(), POLLIN, 0};
        const int ready = poll(&fd, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        unsigned char signals[64];
        const ssize_t n = read(SignalPipe(), signals, sizeof signals);
        for (ssize_t i = 0; i < n; ++i) {
            if (signals[i] == SIGWINCH) {
                UpdateSize();
            } else {
                others += static_cast<char>(signals[i]);
            }
        }
    }
    for (char sig : others) PassOnSignal(static_cast<unsigned char>(sig));
}

// Raw mode, and SIGINT and SIGQUIT ours again. One raised by a Ctrl+C or Ctrl+\ typed
// before raw mode took effect was the child's (or the shell's): it is pending by the time
// tcsetattr returns, held back here and dropped.
void EnterRawMode() {
    sigset_t interrupts;
    sigset_t previous;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGQUIT);
    sigprocmask(SIG_BLOCK, &interrupts, &previous);
    SetMode(gTerminal.raw);
    const timespec now{0, 0};
    while (sigtimedwait(&interrupts, nullptr, &now) > 0) {
    }
    SetInterruptsOurs(true);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    WriteAll(gTerminal.out, std::string(kMouseOn) + std::string(kHideCursor));
}

// The saved mode, in which SIGINT and SIGQUIT are no longer ours: set before the mode, so
// that no Ctrl+C reaches our handlers in between.
void EnterSavedMode() {
    SetInterruptsOurs(false);
    SetMode(SavedMode());
}

// The terminal as it was at start, with the last frame left on it.
void LeaveRawMode() {
    WriteAll(gTerminal.out, gTerminal.renderer.Leave() + std::string(kMouseOff));
    EnterSavedMode();
}

// --- The main loop's side. ---

// Reads the signals the handlers passed on. SIGCONT is skipped right after our own stop,
// which has drawn anew already.
void HandleSignals(bool skipContinue);

// Ctrl+Z, or SIGTSTP from outside: hand the terminal back, stop, and take it again when
// resumed.
void Suspend() {
    LeaveRawMode();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    InstallStopHandler();
    EnterRawMode();
    UpdateSize();
    gTerminal.renderer.Invalidate();
    FlushFrame();
    HandleSignals(true);
}

void HandleSignals(bool skipContinue) {
    unsigned char signals[64];
    ssize_t n;
    while ((n = read(SignalPipe(), signals, sizeof signals)) > 0) {
        bool redraw = false;
        bool suspend = false;
        for (ssize_t i = 0; i < n; ++i) {
            switch (signals[i]) {
                case SIGWINCH:
                    UpdateSize();
                    redraw = true;
                    break;
                case SIGCONT:
                    // Whoever stopped us may have changed the terminal's mode and screen.
                    if (!skipContinue && !gTerminal.released) {
                        EnterRawMode();
                        UpdateSize();
                        redraw = true;
                    }
                    break;
                case SIGTSTP:
                    suspend = !gTerminal.released;
                    break;
                default:
                    break;
            }
        }
        if (suspend) {
            Suspend();
            return;
        }
        if (redraw) {
            gTerminal.renderer.Invalidate();
            FlushFrame();
        }
    }
}

[[noreturn]] void End(int status, const std::string& message);

// Keys and clicks are held back while the notice hides the screen, and after it as long
// as some are still held, so that they keep their order.
bool Holding() {
    return gTerminal.renderer.TooSmall() || !gTerminal.held.Empty();
}

// Hands decoded input on; true when a key or a mouse report was queued.
bool Deliver(const std::vector<DecodedInput>& events) {
    bool queued = false;
    for (const DecodedInput& event : events) {
        const bool forScreen =
            event.kind == DecodedInput::Kind::Key || event.kind == DecodedInput::Kind::Mouse;
        if (forScreen && Holding()) {
            gTerminal.held.Hold(event);
            continue;
        }
        switch (event.kind) {
            case DecodedInput::Kind::Key:
                QueueKey(event.key);
                queued = true;
                break;
            case DecodedInput::Kind::Mouse:
                QueueMouseReport(event.mouse);
                queued = true;
                break;
            case DecodedInput::Kind::Interrupt:
                if (CtrlCIsAKey()) {
                    QueueKey(std::string(1, kCtrlCKey));
                    queued = true;
                    break;
                }
                End(130, {});
            case DecodedInput::Kind::Repaint:
                gTerminal.renderer.Invalidate();
                FlushFrame();
                break;
            case DecodedInput::Kind::Suspend:
                Suspend();
                break;
        }
    }
    return queued;
}

// The keys and clicks held back while the window was too small, once it is not, and the
// bytes that came after them, decoded now.
bool DeliverHeld() {
    if (gTerminal.held.Empty() || gTerminal.renderer.TooSmall()) return false;
    const std::vector<DecodedInput> events = gTerminal.held.TakeAll();
    const std::string bytes = gTerminal.held.TakeBytes();
    bool queued = Deliver(events);
    if (!bytes.empty()) {
        gTerminal.lastByte = Clock::now();
        queued |= Deliver(gTerminal.decoder.Feed(bytes));
    }
    return queued;
}

bool WaitForTerminalInput(int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto escapeTimeout = std::chrono::milliseconds(KeyDecoder::kEscapeTimeoutMs);
    for (;;) {
        // With nothing to time, poll blocks until input or a signal: an idle menu costs
        // no CPU.
        int pollMs = timeoutMs < 0 ? -1 : MillisecondsUntil(deadline);
        if (gTerminal.decoder.Pending() && !gTerminal.held.Full()) {
            const int escapeMs = MillisecondsUntil(gTerminal.lastByte + escapeTimeout);
            pollMs = pollMs < 0 ? escapeMs : std::min(pollMs, escapeMs);
        }
        pollfd fds[2] = {{gTerminal.in, POLLIN, 0}, {SignalPipe(), POLLIN, 0}};
        const int ready = poll(fds, 2, pollMs);
        if (ready < 0 && errno != EINTR) End(1, "warpdeck: cannot wait for input");

        bool queued = false;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            HandleSignals(false);
            queued |= DeliverHeld();
        }
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            // While keys are held, no more is decoded than they have room for; past that
            // what comes is held as it came, and looked at only for Ctrl+C.
            const bool asBytes = Holding() && gTerminal.held.Full();
            const size_t room = Holding() && !asBytes ? gTerminal.held.Room() : kReadChunk;
            char bytes[kReadChunk];
            const ssize_t n = ReadSome(gTerminal.in, bytes, std::min(kReadChunk, room));
            const std::string_view read(bytes, n > 0 ? static_cast<size_t>(n) : 0);
            if (n > 0 && asBytes) {
                if (gTerminal.held.HoldBytes(read) && !CtrlCIsAKey()) End(130, {});
            } else if (n > 0) {
                gTerminal.lastByte = Clock::now();
                queued |= Deliver(gTerminal.decoder.Feed(read));
            } else if (n == 0 || errno != EAGAIN) {
                // The terminal is gone, as with a hang-up.
                End(128 + SIGHUP, "warpdeck: lost its terminal");
            }
        }
        // A sequence begun before bytes were held may go on in them.
        if (gTerminal.decoder.Pending() && !gTerminal.held.Full() &&
            Clock::now() >= gTerminal.lastByte + escapeTimeout) {
            queued |= Deliver(gTerminal.decoder.Timeout());
        }
        if (queued) return true;
        if (timeoutMs >= 0 && Clock::now() >= deadline) return false;
    }
}

void ReleaseTerminal() {
    if (gTerminal.released) return;
    // The child sees the screen as it stands, with the cursor shown where output goes.
    gTerminal.renderer.ForceCursorVisible(true);
    WriteFrame(gTerminal.renderer.Render(Screen(), PointerNow()) + std::string(kMouseOff));
    gTerminal.released = true;
    SetTerminalReleased(true);
    EnterSavedMode();
}

void ReclaimTerminal() {
    if (!gTerminal.released) return;
    gTerminal.renderer.ForceCursorVisible(false);
    EnterRawMode();
    gTerminal.released = false;
    SetTerminalReleased(false);
    UpdateSize();
    gTerminal.renderer.Invalidate();
}

[[noreturn]] void End(int status, const std::string& message) {
    if (!gTerminal.released) FlushFrame();
    LeaveRawMode();
    gTerminal.active = false;
    if (!message.empty()) WriteAll(STDERR_FILENO, message + "\n");
    std::exit(status);
}

// Warpdeck's terminal, when its foreground is Warpdeck's process group.
int ForegroundTerminal() {
    return gTerminal.haveTermios && tcgetpgrp(gTerminal.in) == getpgrp() ? gTerminal.in : -1;
}

int TerminalDescriptor() {
    return gTerminal.haveTermios ? gTerminal.in : -1;
}

// A return from main, or exit() from anywhere.
void RestoreAtExit() {
    RemoveTemporaryPaths();
    if (gTerminal.active) LeaveRawMode();
    gTerminal.active = false;
}

}  // namespace

std::optional<std::string> WhyNoTerminal() {
    constexpr std::string_view kNeed = ": Warpdeck is a full-screen program and needs a terminal";
    if (isatty(STDIN_FILENO) == 0)
        return "warpdeck: standard input is not a terminal" + std::string(kNeed);
    if (isatty(STDOUT_FILENO) == 0)
        return "warpdeck: standard output is not a terminal" + std::string(kNeed);
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "warpdeck: TERM is not set" + std::string(kNeed);
    if (std::string_view(term) == "dumb") {
        return "warpdeck: TERM is 'dumb'" + std::string(kNeed) +
               " that can move its cursor and show colours";
    }
    return std::nullopt;
}

void UseTerminalHost() {
    auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value ? value : "");
    };
    // GNU screen drops 24-bit colours and holds a lone ESC until the next key.
    const bool gnuScreen = InGnuScreen(env("TERM"), env("STY"), env("TMUX"));
    gTerminal.renderer = Renderer(ColourModeFor(env("COLORTERM"), env("TERM"), gnuScreen),
                                  GlyphModeFor(env("LC_ALL"), env("LC_CTYPE"), env("LANG")),
                                  EraseModeFor(env("TERM")));
    gTerminal.decoder = KeyDecoder(gnuScreen ? EscapeGlue::Held : EscapeGlue::Alt);
    if (!OpenSignalPipe()) {
        WriteAll(STDERR_FILENO, "warpdeck: cannot set up signal handling\n");
        std::exit(1);
    }
    termios saved{};
    if (tcgetattr(gTerminal.in, &saved) == 0) {
        gTerminal.haveTermios = true;
        KeepSavedMode(saved);
        termios& raw = gTerminal.raw;
        raw = saved;
        raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                              ICRNL | IXON | IXOFF);
        raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
    }
    InstallSignalHandlers();
    std::atexit(RestoreAtExit);
    EnterRawMode();
    gTerminal.active = true;
    UpdateSize();
    // Konsole takes the request for its screen and not its window: the screen grows out of
    // sight, its top rows scrolled away. There the notice asks the user instead.
    if (env("KONSOLE_VERSION").empty()) AskForTheScreensSize();
    SetBackend(Backend{WaitForTerminalInput, FlushFrame, ReleaseTerminal, ReclaimTerminal, End,
                       ForegroundTerminal, TerminalDescriptor});
}

}  // namespace platform
