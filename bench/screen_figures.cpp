// The figures of the screens on a small drive: the renderer's bytes, the start, the main
// menu's latency, idle CPU, memory and wake-ups, wake-ups while a quiet game runs, and the
// launch beside a bare posix_spawn.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "platform/console/screen.h"
#include "platform/terminal/renderer.h"

namespace bench {

namespace {

// Row and column count from 1, on rows of 80 cells: row 8, column 26 is cell 7 * 80 + 25 = 585.
// Nothing clips the text, so one longer than its row runs on into the next.
void Put(platform::ScreenState& screen, int row, int column, std::string_view text, uint8_t attr) {
    for (char c : text) {
        screen.cells[static_cast<size_t>((row - 1) * 80 + column++ - 1)] = {static_cast<uint8_t>(c),
                                                                            attr};
    }
}

// Draws a menu of nine rows over a filled screen, then moves its highlight from row 8 to row 9.
// The same renderer gets both frames, so the second can be sent as a difference: two rows of 29
// cells whose colours alone changed.
void RendererFigures() {
    platform::ScreenState screen;
    for (int row = 1; row <= 25; ++row) Put(screen, row, 1, std::string(80, '\xB2'), 0x07);
    const std::string item(29, 'x');
    for (int row = 8; row <= 16; ++row) Put(screen, row, 26, item, row == 8 ? 0x1F : 0x70);
    for (auto [mode, name] : {std::pair{platform::ColourMode::Ansi16, "16 colours"},
                              std::pair{platform::ColourMode::Xterm256, "256 colours"},
                              std::pair{platform::ColourMode::TrueColour, "truecolor"},
                              std::pair{platform::ColourMode::LinuxConsole, "Linux console"}}) {
        platform::Renderer renderer(mode, platform::GlyphMode::Utf8);
        // A copy, as the highlight is moved in it: the next mode must start again from row 8.
        platform::ScreenState s = screen;
        const size_t full = renderer.Render(s, {}).size();
        Put(s, 8, 26, item, 0x70);
        Put(s, 9, 26, item, 0x1F);
        const size_t spans = renderer.Render(s, {}).size();
        Report(std::string("renderer, ") + name + ", full frame", static_cast<double>(full),
               "bytes");
        const bool sixteen =
            mode == platform::ColourMode::Ansi16 || mode == platform::ColourMode::LinuxConsole;
        Report(std::string("renderer, ") + name + ", highlight moves one row",
               static_cast<double>(spans), "bytes", sixteen ? Target::AtMost(100) : Target());
    }
}

// The clock starts before the fork, so the figure holds fork, exec and drawing up to the end of
// the first frame. A start that misses the 5 s limit adds no sample.
void StartFigures() {
    std::vector<double> starts;
    for (int i = 0; i < 10; ++i) {
        const auto begin = Clock::now();
        PtyChild child = StartOnPty();
        std::string output;
        if (child.pid > 0 && ReadUntil(child.master, output, kFrameEnd, 5s)) {
            starts.push_back(Milliseconds(Clock::now() - begin));
        }
        Stop(child);
    }
    Report("start to the title screen (10 starts)", starts, "ms", Target::Below(20));
}

// Wake-ups a second of the process over `span`.
double WakeUpsPerSecond(pid_t pid, std::chrono::milliseconds span) {
    const long before = WakeUps(pid);
    const auto begin = Clock::now();
    std::this_thread::sleep_for(span);
    const long after = WakeUps(pid);
    // Divided by the time that really passed, not by `span`, since the sleep can overrun and
    // reading /proc takes time too: 6 switches in 3 s give 2.
    return static_cast<double>(after - before) /
           std::chrono::duration<double>(Clock::now() - begin).count();
}

void MainMenuFigures() {
    PtyChild child;
    std::string output;
    if (!AtMainMenu(child, output)) {
        Missing("main menu figures", "did not start");
        Stop(child);
        return;
    }
    Drain(child.master, 50ms);
    std::vector<double> latencies;
    for (int i = 0; i < 200; ++i) {
        // Down and Up in turn: each moves the highlight, so each one brings a frame.
        const std::string_view key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
        std::string reply;
        const auto sent = Clock::now();
        // Returns with the first bytes, so the latency ends there; the loop below then swallows
        // the rest of the frame, until 2 ms bring nothing, lest it count as the answer to the next
        // key.
        if (!Send(child, key) || !ReadSome(child.master, reply, 1000ms)) break;
        latencies.push_back(Milliseconds(Clock::now() - sent));
        while (ReadSome(child.master, reply, 2ms)) {
        }
    }
    Report("key to flush on the main menu (median of 200)",
           latencies.empty() ? std::vector<double>() : std::vector<double>{Median(latencies)}, "ms",
           Target::Below(2));
    // Without samples max_element would return end, which must not be dereferenced, so an empty
    // vector is passed on instead.
    Report("key to flush on the main menu (worst of 200)",
           latencies.empty()
               ? std::vector<double>()
               : std::vector<double>{*std::max_element(latencies.begin(), latencies.end())},
           "ms", Target::Below(5));
    Drain(child.master, 100ms);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = CpuTicks(child.pid);
    const auto begin = Clock::now();
    // This call does the waiting, so CPU ticks and wake-ups cover the same 3 s. With 100 ticks a
    // second, 3 ticks used would come to 1 %.
    const double wakeUps = WakeUpsPerSecond(child.pid, 3s);
    const long used = CpuTicks(child.pid) - before;
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    Report("idle CPU while the main menu waits, 3 s",
           100.0 * static_cast<double>(used) / static_cast<double>(ticksPerSecond) / seconds, "%",
           Target::AtMost(0));
    Report("wake-ups a second while the main menu waits, 3 s", wakeUps, "/s", Target::AtMost(0));
    Report("resident memory while idle (VmRSS)", ResidentMiB(child.pid), "MiB", Target::Below(8));
    Stop(child);
}

// Wake-ups of Warpdeck while the game it launched sleeps, and the peak memory of the run.
void QuietGameFigures() {
    setenv(kSleepVariable, "2500", 1);
    std::vector<double> wakeUps;
    for (int i = 0; i < 3; ++i) {
        PtyChild child;
        std::string output;
        if (!AtMainMenu(child, output)) break;
        Drain(child.master, 20ms);
        ForgetStandIn();
        if (!Send(child, "\r") || !WaitForStandIn(5s)) break;
        // Past the launch's own steps, then two seconds of the game alone.
        std::this_thread::sleep_for(200ms);
        wakeUps.push_back(WakeUpsPerSecond(child.pid, 2s));
        ReadUntil(child.master, output, kExitScreen, 10s);
        Stop(child);
    }
    unsetenv(kSleepVariable);
    Report("wake-ups a second while a quiet game runs, 2 s", wakeUps, "/s", Target::AtMost(0));
}

// Enter on "Run Doom II now." to the stand-in's start, and the peak memory of the whole
// run at the exit screen, beside a bare posix_spawn of the same stand-in.
void LaunchFigures() {
    std::vector<double> launches;
    std::vector<double> peaks;
    const double spawn = BareSpawn(Drive().root + "/GAMES/DOOM2/DOOM2", 15);
    for (int i = 0; i < 9; ++i) {
        PtyChild child;
        std::string output;
        if (!AtMainMenu(child, output)) break;
        Drain(child.master, 20ms);
        ForgetStandIn();
        const auto sent = Clock::now();
        if (!Send(child, "\r") || !WaitForStandIn(5s)) break;
        launches.push_back(StartedAfter(sent) - spawn);
        if (!ReadUntil(child.master, output, kExitScreen, 5s)) break;
        // Read at the exit screen, while the process still lives: /proc has no figure for it once
        // Stop has reaped it.
        peaks.push_back(PeakMiB(child.pid));
        Stop(child);
    }
    Report("Enter on \"Run ... now.\" to the game's start, beyond a bare spawn", launches, "ms",
           Target::AtMost(2));
    Report("  a bare posix_spawn of the same stand-in (median of 15)", spawn, "ms");
    Report("peak resident memory of a whole run (VmHWM)", peaks, "MiB", Target::Below(8));
}

}  // namespace

// RendererFigures stays inside the bench; the others start the real binary, each its own, so none
// depends on the menu or screen where another left the program.
void ScreenFigures() {
    Heading("Screens on a small drive");
    RendererFigures();
    StartFigures();
    MainMenuFigures();
    QuietGameFigures();
    LaunchFigures();
}

}  // namespace bench
