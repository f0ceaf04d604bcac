// What the bench's rooms share: its drive and stand-in game, the table of figures with
// their targets and verdicts, the real binary on a pseudo-terminal, and /proc.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The end of the title screen's prompt: once it shows, the first frame is out.
inline constexpr std::string_view kFrameEnd = "to configure.";
// The main menu, where the latency and idle figures are taken.
inline constexpr std::string_view kMenuShown = "Please choose an option.";
inline constexpr std::string_view kExitScreen = "distribute Warpdeck!";
// The game selection, shown when more than one game is configured.
inline constexpr std::string_view kGameChoice = "Please select the game you would like to use.";
// The stand-in game is the bench itself under the name DOOM2: it writes when it started
// here, then sleeps for as long as the second variable says (a quiet game), if set.
inline constexpr const char* kStampVariable = "WARPDECK_BENCH_STAMP";
inline constexpr const char* kSleepVariable = "WARPDECK_BENCH_SLEEP_MS";

// --- The table ---

// What a figure is held to: below (or at most) a value, or nothing.
struct Target {
    enum class Kind { None, Below, AtMost } kind = Kind::None;
    double value = 0;
    static Target Below(double v) { return {Kind::Below, v}; }
    static Target AtMost(double v) { return {Kind::AtMost, v}; }
};

// A figure taken `samples.size()` times. It is judged by its best sample: the machine is
// shared, and what others run only ever adds. "ok" when the median meets the target,
// "noise" when only the best does (the spread is the machine's), "MISSED" when even the
// best misses it; a missed figure makes the bench's exit status 1.
void Report(const std::string& what, const std::vector<double>& samples, const char* unit,
            Target target = {});
void Report(const std::string& what, double value, const char* unit, Target target = {});
// A figure taken once, and the machine's noise measured beside it: "noise" when it misses
// the target by no more than that.
void ReportWithNoise(const std::string& what, double value, double noise, const char* unit,
                     Target target);
// A row that says why a figure is missing; it counts as missed.
void Missing(const std::string& what, const char* why);
void Heading(const std::string& text);
bool AnyMissed();

double Milliseconds(Clock::duration d);
double Median(std::vector<double> values);
double Best(const std::vector<double>& values);

// --- The drive and the stand-in ---

// A drive C of the bench's own with Doom II configured, so the main menu shows at once;
// the game is this program.
struct BenchDrive {
    std::string root;   // host root of drive C
    std::string start;  // the start directory, C:\START
};
const BenchDrive& Drive();
int RunAsStandIn();
// The stand-in's start, milliseconds after `sent`; -1 when it has not started.
double StartedAfter(Clock::time_point sent);
bool WaitForStandIn(std::chrono::milliseconds limit);
void ForgetStandIn();
// The median time from a bare posix_spawn of the stand-in at `path` to its start.
double BareSpawn(const std::string& path, int times);

// --- The binary on a pseudo-terminal of 80 x 25 ---

// The binary measured: the one built beside the bench, or WARPDECK_BENCH_BINARY's, so that
// another build can be measured on the same directories.
const char* Binary();

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
};

struct PtyStart {
    std::string start = Drive().start;  // its home, C:\START by default
    int processor = -1;                 // on this processor alone, when not -1
    // Busy processes of the lowest priority beside it on that processor, in its session
    // (so that its own processes and they share the processor by priority), so that a
    // reader ahead (which runs only when nothing else wants the processor) takes its
    // time, as on a busy machine.
    int busyProcesses = 0;
    const char* term = "xterm";  // TERM and COLORTERM as the terminal would set them
    const char* colorterm = "";
};

PtyChild StartOnPty(const PtyStart& how = {});
// Reads what is there within `wait`; false when nothing came.
bool ReadSome(int fd, std::string& into, std::chrono::milliseconds wait);
bool ReadUntil(int fd, std::string& into, std::string_view text, std::chrono::milliseconds limit);
// Reads until nothing more comes for `quiet`; the bytes that came.
std::string DrainBytes(int fd, std::chrono::milliseconds quiet);
size_t Drain(int fd, std::chrono::milliseconds quiet);
bool Send(const PtyChild& child, std::string_view keys);
void Stop(PtyChild& child);
// The program at its main menu, or false when it did not get there; with several games
// configured, the first is chosen.
bool AtMainMenu(PtyChild& child, std::string& output, const PtyStart& how = {});

// --- /proc ---

long CpuTicks(pid_t pid);
// A figure of /proc/PID/status in KiB ("VmRSS:", "VmHWM:"); -1 when there is none.
long StatusKiB(pid_t pid, std::string_view field);
double PeakMiB(pid_t pid);
double ResidentMiB(pid_t pid);
// The threads of a process: one again once its directories have been read ahead.
int Threads(pid_t pid);
// Waits as long as the directories take to be read ahead; false when it took too long.
bool WaitForReadAhead(pid_t pid, std::chrono::seconds limit = 120s);
// The times any thread of the process was switched to since it started: each is a
// wake-up, whether it asked for one or not.
long WakeUps(pid_t pid);
// --- The rooms' figures ---

void LargeDirectoryFigures();
void StartUpFigures();
void ScreenFigures();
void MenuFigures();
void LevelNameFigures();

}  // namespace bench
