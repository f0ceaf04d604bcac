// Figures of the real binary and the host layer, printed as one table with their targets
// and, beside the figures of large directories, the peak memory: renderer bytes, bytes and
// latency of the main menu, idle CPU, start to the title screen, memory, and with game
// directories of 1 000 to 1 000 000 files (half of them long names DOS sees under
// aliases): resident memory at the menu and after DIR, the start-up, the savegame list,
// DIR /W /P to its first page, keys while the directories are read ahead (also on one
// processor), and the time from Enter on "Run ... now." to the game's process starting
// beside a bare posix_spawn of the same stand-in. The directories are made in a temporary
// directory and removed after.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "core/records.h"
#include "files/savegame_browser.h"
#include "menus/level_names.h"
#include "platform/console/screen.h"
#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/shell/shell.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/script_host.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The end of the title screen's prompt: once it shows, the first frame is out.
constexpr std::string_view kFrameEnd = "to configure.";
// The main menu, where the latency and idle figures are taken.
constexpr std::string_view kMenuShown = "Please choose an option.";
constexpr std::string_view kExitScreen = "distribute Warpdeck!";
// The game selection, shown when more than one game is configured.
constexpr std::string_view kGameChoice = "Please select the game you would like to use.";
// The stand-in game is this program under the name DOOM2: it writes when it started here.
constexpr const char* kStampVariable = "WARPDECK_BENCH_STAMP";

// A drive C of the bench's own with Doom II configured, so the main menu shows at once;
// the game is this program.
struct BenchDrive {
    std::string root;   // host root of drive C
    std::string start;  // the start directory, C:\START
};

BenchDrive MakeBenchDrive() {
    char pattern[] = "/tmp/warpdeck-bench-XXXXXX";
    BenchDrive drive;
    if (mkdtemp(pattern) == nullptr) return drive;
    drive.root = pattern;
    drive.start = drive.root + "/START";
    for (const std::string dir : {"/START", "/GAMES", "/GAMES/DOOM2", "/BIG"}) {
        mkdir((drive.root + dir).c_str(), 0755);
    }
    std::ofstream config(drive.start + "/WARPDECK.CFG", std::ios::binary);
    config << "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\nGAMES\\DOOM2\\\r\n"
              "\r\n\r\n\r\n\r\n";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::filesystem::create_symlink(self, drive.root + "/GAMES/DOOM2/DOOM2");
    setenv(kStampVariable, (drive.root + "/stamp").c_str(), 1);
    return drive;
}

const BenchDrive& Drive() {
    static const BenchDrive drive = MakeBenchDrive();
    return drive;
}

// A figure and its target; `peakMiB`, when known, is the peak resident memory of what
// was measured.
void Report(const std::string& what, double value, const char* unit, const char* target, bool met,
            double peakMiB = -1) {
    char peak[16] = "";
    if (peakMiB >= 0) std::snprintf(peak, sizeof peak, "%.1f", peakMiB);
    std::printf("| %-60s | %10.3f %-5s | %-8s | %-6s | %8s |\n", what.c_str(), value, unit, target,
                met ? "ok" : "MISSED", peak);
}

void Note(const std::string& what, const char* why) {
    std::printf("| %-60s | %-16s | %-8s | %-6s | %8s |\n", what.c_str(), why, "", "", "");
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The stand-in game's start, as the steady clock's count, or 0 when it has not started.
long long StandInStart() {
    std::ifstream stamp(std::getenv(kStampVariable));
    long long ticks = 0;
    stamp >> ticks;
    return ticks;
}

double StartedAfter(Clock::time_point sent) {
    const long long ticks = StandInStart();
    if (ticks == 0) return -1;
    return Milliseconds(Clock::time_point(Clock::duration(ticks)) - sent);
}

bool WaitForStandIn(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (StandInStart() == 0) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

int RunAsStandIn() {
    const std::string path = std::getenv(kStampVariable) ? std::getenv(kStampVariable) : "";
    const std::string temporary = path + ".new";
    std::ofstream(temporary) << Clock::now().time_since_epoch().count();
    std::rename(temporary.c_str(), path.c_str());
    return 0;
}

// --- /proc ---

long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // After the comm: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// A figure of /proc/PID/status in KiB ("VmRSS:", "VmHWM:").
long Resident(pid_t pid, std::string_view field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

// --- Renderer bytes ---

void Put(platform::ScreenState& screen, int row, int column, std::string_view text, uint8_t attr) {
    for (char c : text) {
        screen.cells[static_cast<size_t>((row - 1) * 80 + column++ - 1)] = {static_cast<uint8_t>(c),
                                                                            attr};
    }
}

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
        platform::ScreenState s = screen;
        const size_t full = renderer.Render(s, {}).size();
        Put(s, 8, 26, item, 0x70);
        Put(s, 9, 26, item, 0x1F);
        const size_t spans = renderer.Render(s, {}).size();
        Report((std::string("renderer, ") + name + ", full frame").c_str(),
               static_cast<double>(full), "bytes", "", true);
        const std::string label = std::string("renderer, ") + name + ", highlight moves one row";
        const bool sixteen =
            mode == platform::ColourMode::Ansi16 || mode == platform::ColourMode::LinuxConsole;
        Report(label.c_str(), static_cast<double>(spans), "bytes", sixteen ? "<= 100" : "",
               !sixteen || spans <= 100);
    }
}

// --- The binary on a pseudo-terminal ---

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
};

// How the binary is started on its pseudo-terminal of 80 x 25.
struct PtyStart {
    std::string start = Drive().start;  // its home, C:\START by default
    bool oneProcessor = false;          // on the first processor alone
    const char* term = "xterm";         // TERM and COLORTERM as the terminal would set them
    const char* colorterm = "";
};

PtyChild StartOnPty(const PtyStart& how = {}) {
    PtyChild child;
    child.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (child.master < 0 || grantpt(child.master) != 0 || unlockpt(child.master) != 0) return {};
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(child.master, TIOCSWINSZ, &size);
    const std::string slave = ptsname(child.master);
    child.pid = fork();
    if (child.pid == 0) {
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);
        dup2(fd, 0);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("LANG", "C.UTF-8", 1);
        setenv("WARPDECK_DRIVE_C", Drive().root.c_str(), 1);
        setenv("WARPDECK_HOME", how.start.c_str(), 1);
        setenv("TERM", how.term, 1);
        setenv("COLORTERM", how.colorterm, 1);
        if (how.oneProcessor) {
            cpu_set_t first;
            CPU_ZERO(&first);
            CPU_SET(0, &first);
            if (sched_setaffinity(0, sizeof first, &first) != 0) _exit(127);
        }
        if (chdir(how.start.c_str()) != 0) _exit(127);
        execl(WARPDECK_BINARY, WARPDECK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Reads what is there within `wait`; false when nothing came.
bool ReadSome(int fd, std::string& into, std::chrono::milliseconds wait) {
    pollfd pfd{fd, POLLIN, 0};
    if (poll(&pfd, 1, static_cast<int>(wait.count())) <= 0) return false;
    char buffer[8192];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

bool ReadUntil(int fd, std::string& into, std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (into.find(text) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        ReadSome(fd, into, 50ms);
    }
    return true;
}

void Stop(PtyChild& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.master >= 0) close(child.master);
    child = {};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void StartFigures() {
    std::vector<double> starts;
    for (int i = 0; i < 10; ++i) {
        const auto begin = Clock::now();
        PtyChild child = StartOnPty();
        std::string output;
        if (child.pid > 0 && ReadUntil(child.master, output, kFrameEnd, 5s)) {
            starts.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        }
        Stop(child);
    }
    const double start = Median(starts);
    Report("start to the title screen (median of 10)", start, "ms", "< 20",
           !starts.empty() && start < 20);
}

// Reads until nothing more comes for `quiet`; the bytes that came.
std::string DrainBytes(int fd, std::chrono::milliseconds quiet) {
    std::string bytes;
    while (ReadSome(fd, bytes, quiet)) {
    }
    return bytes;
}

size_t Drain(int fd, std::chrono::milliseconds quiet) {
    return DrainBytes(fd, quiet).size();
}

// The program at its main menu on a pseudo-terminal, or false when it did not get there;
// with several games configured, the first is chosen.
bool AtMainMenu(PtyChild& child, std::string& output, const PtyStart& how = {}) {
    child = StartOnPty(how);
    if (child.pid <= 0 || !ReadUntil(child.master, output, kFrameEnd, 5s) ||
        write(child.master, "\r", 1) != 1) {
        return false;
    }
    const auto deadline = Clock::now() + 5s;
    while (output.find(kMenuShown) == std::string::npos) {
        if (Clock::now() >= deadline) return false;
        if (output.find(kGameChoice) != std::string::npos) {
            // The main menu is drawn over the selection as a difference, its title too:
            // it is there once the output has stopped.
            if (write(child.master, "\r", 1) != 1) return false;
            Drain(child.master, 200ms);
            return true;
        }
        ReadSome(child.master, output, 50ms);
    }
    return true;
}

void MainMenuFigures() {
    PtyChild child;
    std::string output;
    if (!AtMainMenu(child, output)) {
        Note("main menu figures", "did not start");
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
        if (write(child.master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
        if (!ReadSome(child.master, reply, 1000ms)) break;
        latencies.push_back(Milliseconds(Clock::now() - sent));
        while (ReadSome(child.master, reply, 2ms)) {
        }
    }
    const double median = Median(latencies);
    const double worst =
        latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    Report("key to flush on the main menu (median of 200)", median, "ms", "< 2",
           !latencies.empty() && median < 2);
    Report("key to flush on the main menu (worst of 200)", worst, "ms", "< 5",
           !latencies.empty() && worst < 5);

    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = CpuTicks(child.pid);
    const auto begin = Clock::now();
    std::this_thread::sleep_for(3s);
    const long used = CpuTicks(child.pid) - before;
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    const double percent =
        100.0 * static_cast<double>(used) / static_cast<double>(ticksPerSecond) / seconds;
    Report("idle CPU while the main menu waits, 3 s", percent, "%", "0.0", used == 0);
    const double idleMiB = static_cast<double>(Resident(child.pid, "VmRSS:")) / 1024;
    Report("resident memory while idle (VmRSS)", idleMiB, "MiB", "< 8", idleMiB > 0 && idleMiB < 8);
    Stop(child);
}

// What the terminal gets for the main menu, whole (Ctrl+L) and for a highlight move, and
// for a highlight move and a toggle on Doom II's options screen (a toggle redraws only its
// check mark and the item): in 16 colours and on the Linux console fewer bytes than a curses
// program sends for the main menu (4 923); in 256 colours and truecolor the same drawing,
// only the colours longer, and in 256 colours the whole menu still below that figure.
struct MenuBytes {
    std::string full;        // the main menu, whole
    std::string move;        // its highlight, one row down
    size_t moves = 0;        // the larger of that and the move back up
    size_t optionsMove = 0;  // the same on the options screen
    size_t toggle = 0;       // the larger of setting and clearing a check mark
};

// The larger of the bytes that each of these keys brings.
size_t LargestReply(int fd, std::initializer_list<const char*> keys, std::string* first = nullptr) {
    size_t largest = 0;
    for (const char* key : keys) {
        const size_t length = std::char_traits<char>::length(key);
        if (write(fd, key, length) != static_cast<ssize_t>(length)) return 0;
        const std::string reply = DrainBytes(fd, 50ms);
        if (first != nullptr && first->empty()) *first = reply;
        largest = std::max(largest, reply.size());
    }
    return largest;
}

bool MeasureMenuBytes(const char* term, const char* colorterm, MenuBytes& bytes) {
    PtyChild child;
    std::string output;
    bool measured = AtMainMenu(child, output, {.term = term, .colorterm = colorterm});
    if (measured) {
        Drain(child.master, 50ms);
        measured = write(child.master, "\x0c", 1) == 1;
        bytes.full = DrainBytes(child.master, 50ms);
        bytes.moves = LargestReply(child.master, {"\x1b[B", "\x1b[A"}, &bytes.move);
        for (int i = 0; i < 8; ++i) LargestReply(child.master, {"\x1b[B"});
        std::string shown;
        measured = measured && write(child.master, "\r", 1) == 1 &&
                   ReadUntil(child.master, shown, "without monsters.", 5s);
    }
    if (measured) {
        Drain(child.master, 50ms);
        bytes.optionsMove = LargestReply(child.master, {"\x1b[B", "\x1b[A"});
        // The highlight is back on "Play ... with fast monsters."; Enter sets the mark and a
        // second Enter clears it.
        bytes.toggle = LargestReply(child.master, {"\r", "\r"});
    }
    Stop(child);
    return measured;
}

void MenuByteFigures() {
    MenuBytes sixteen;  // what the truecolor drawing is held to
    const struct {
        const char* name;
        const char* term;
        const char* colorterm;
        bool sixteen;  // 16 colours: held to a curses program's figures
    } terminals[] = {{"16 colours", "xterm", "", true},
                     {"256 colours", "xterm-256color", "", false},
                     {"truecolor", "xterm", "truecolor", false},
                     {"Linux console", "linux", "", true}};
    for (const auto& t : terminals) {
        MenuBytes bytes;
        if (!MeasureMenuBytes(t.term, t.colorterm, bytes)) {
            Note((std::string("menu bytes, ") + t.name).c_str(), "did not start");
            continue;
        }
        if (&t == &terminals[0]) sixteen = bytes;
        auto row = [&](const char* what, size_t value, const char* target, bool met) {
            Report((std::string(what) + " (" + t.name + ")").c_str(), static_cast<double>(value),
                   "bytes", target, value > 0 && met);
        };
        if (!t.sixteen) {
            // Its targets: the drawing of 16 colours, with longer colour sequences; in 256
            // colours the whole menu still below a curses program's in 16.
            const bool sameFull =
                platform::WithoutColours(bytes.full) == platform::WithoutColours(sixteen.full);
            const bool sameMove =
                platform::WithoutColours(bytes.move) == platform::WithoutColours(sixteen.move);
            const bool xterm256 = t.colorterm[0] == '\0';
            row("main menu, full frame", bytes.full.size(),
                xterm256 ? "16c+SGR, < 4923" : "16c+SGR",
                sameFull && (!xterm256 || bytes.full.size() < 4923));
            row("main menu, highlight moves", bytes.moves, "16c+SGR", sameMove);
            row("options menu, highlight moves", bytes.optionsMove, "", true);
            row("options menu, a check mark toggles", bytes.toggle, "", true);
            continue;
        }
        row("main menu, full frame", bytes.full.size(), "< 4923", bytes.full.size() < 4923);
        row("main menu, highlight moves", bytes.moves, "<= 71", bytes.moves <= 71);
        // Its items' texts hold 28 glyphs more than the main menu's two.
        row("options menu, highlight moves", bytes.optionsMove, "<= 99", bytes.optionsMove <= 99);
        row("options menu, a check mark toggles", bytes.toggle, "<= 60", bytes.toggle <= 60);
    }
}

// The median time from a bare posix_spawn of the stand-in at `path` to its start.
double BareSpawn(const std::string& path, int times) {
    std::vector<double> spawns;
    for (int i = 0; i < times; ++i) {
        std::remove(std::getenv(kStampVariable));
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        const auto sent = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) break;
        waitpid(pid, nullptr, 0);
        spawns.push_back(StartedAfter(sent));
    }
    return Median(spawns);
}

// Enter on "Run Doom II now." to the stand-in's start, and the peak memory of the whole
// run at the exit screen, beside a bare posix_spawn of the same stand-in.
void LaunchFigures() {
    std::vector<double> launches;
    double peakMiB = 0;
    for (int i = 0; i < 5; ++i) {
        PtyChild child;
        std::string output;
        if (!AtMainMenu(child, output)) break;
        Drain(child.master, 20ms);
        std::remove(std::getenv(kStampVariable));
        const auto sent = Clock::now();
        if (write(child.master, "\r", 1) != 1 || !WaitForStandIn(5s)) break;
        launches.push_back(StartedAfter(sent));
        if (!ReadUntil(child.master, output, kExitScreen, 5s)) break;
        peakMiB = std::max(peakMiB, static_cast<double>(Resident(child.pid, "VmHWM:")) / 1024);
        Stop(child);
    }
    const double spawn = BareSpawn(Drive().root + "/GAMES/DOOM2/DOOM2", 10);
    const double launch = Median(launches);
    Report("Enter on \"Run ... now.\" to the game's start (median)", launch, "ms", "< 10",
           !launches.empty() && launch < 10);
    Report("  a bare posix_spawn of the same stand-in (median)", spawn, "ms", "", true);
    Report("peak resident memory of a whole run (VmHWM)", peakMiB, "MiB", "< 8",
           peakMiB > 0 && peakMiB < 8);
}

// --- Large game directories ---

constexpr int kThousand = 1'000;
constexpr int kHundredThousand = 100'000;
constexpr int kMillion = 1'000'000;

// A game directory of `files` files: half "F0000000.TXT", half long lower-case names that
// DOS sees under aliases ("long level name 000001.wad"), a savegame among them in lower
// case, and this program as the stand-in game `exeName`.
void MakeGameDirectory(const std::string& dir, int files, const char* exeName) {
    mkdir(dir.c_str(), 0755);
    for (int i = 0; i < files; ++i) {
        char name[40];
        if (i % 2 == 0) {
            std::snprintf(name, sizeof name, "/F%07d.TXT", i);
        } else {
            std::snprintf(name, sizeof name, "/long level name %06d.wad", i);
        }
        close(open((dir + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    std::ofstream(dir + "/doomsav2.dsg") << "a saved game" << std::string(12, '\0') << "version";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::filesystem::create_symlink(self, dir + "/" + exeName);
}

// A start directory whose WARPDECK.CFG names these directories below C:\ ("" for a game
// not installed), in the order Doom, Doom II, Heretic, Hexen.
std::string MakeStart(const std::string& name, const std::vector<std::string>& games) {
    const std::string start = Drive().root + "/" + name;
    mkdir(start.c_str(), 0755);
    std::ofstream config(start + "/WARPDECK.CFG", std::ios::binary);
    config << "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n";
    for (const std::string& game : games) {
        config << (game.empty() ? "\r\n\r\n" : "C\r\n" + game + "\\\r\n");
    }
    return start;
}

// Start directories with Doom II in a game directory of 1 000, 100 000 and 1 000 000
// files, and one with four games in directories of 100 000 files each.
struct LargeDrive {
    std::string thousand, hundredThousand, fourGames, million;  // start directories
    std::string hundredThousandGame, millionGame;               // host game directories
};

const LargeDrive& Large() {
    static const LargeDrive large = [] {
        LargeDrive drive;
        const std::string games = Drive().root + "/GAMES/";
        const auto begin = Clock::now();
        MakeGameDirectory(games + "K1", kThousand, "DOOM2");
        const char* exeNames[] = {"DOOM", "DOOM2", "HERETIC", "HEXEN"};
        for (int i = 0; i < 4; ++i) {
            MakeGameDirectory(games + "L" + std::to_string(i + 1), kHundredThousand, exeNames[i]);
        }
        MakeGameDirectory(games + "M1", kMillion, "DOOM2");
        std::fprintf(stderr, "made 1 401 000 files in %.0f s\n",
                     std::chrono::duration<double>(Clock::now() - begin).count());
        drive.thousand = MakeStart("START1K", {"", "GAMES\\K1", "", ""});
        drive.hundredThousand = MakeStart("START100K", {"", "GAMES\\L2", "", ""});
        drive.fourGames = MakeStart("START4", {"GAMES\\L1", "GAMES\\L2", "GAMES\\L3", "GAMES\\L4"});
        drive.million = MakeStart("START1M", {"", "GAMES\\M1", "", ""});
        drive.hundredThousandGame = games + "L2";
        drive.millionGame = games + "M1";
        return drive;
    }();
    return large;
}

// The threads of a process: one again once its directories have been read ahead.
int Threads(pid_t pid) {
    int count = 0;
    if (DIR* tasks = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
        while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
        closedir(tasks);
    }
    return count;
}

// Waits as long as the directories take to be read ahead; false when it took too long.
bool WaitForReadAhead(pid_t pid, std::chrono::seconds limit = 60s) {
    const auto deadline = Clock::now() + limit;
    while (Threads(pid) > 1) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Milliseconds measured in a child process of its own, where nothing of a directory is
// known yet, and the peak memory the measurement added there.
struct ChildFigure {
    double ms = -1;
    double peakMiB = -1;
};

template <typename Body>
ChildFigure InChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(fds[0]);
        // Fork starts the child's peak at its resident size.
        const long before = Resident(getpid(), "VmRSS:");
        ChildFigure figure;
        figure.ms = body();
        figure.peakMiB = static_cast<double>(Resident(getpid(), "VmHWM:") - before) / 1024;
        const bool written = write(fds[1], &figure, sizeof figure) == sizeof figure;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    ChildFigure figure;
    if (read(fds[0], &figure, sizeof figure) != sizeof figure) figure = {};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return figure;
}

template <typename Step>
double TimeOf(Step step) {
    const auto begin = Clock::now();
    try {
        step();
    } catch (const platform::ScriptEnded&) {
    }
    return Milliseconds(Clock::now() - begin);
}

// The headless host in this process at start-up from `start`: drive C, the configuration
// loaded (which begins the read-ahead) and Doom II chosen. The milliseconds the loading took.
double StartHeadlessFrom(const std::string& start) {
    platform::UseScriptHost({});
    platform::ResetDrives();
    platform::MapDrive('C', Drive().root);
    platform::SetStartDirectory(start);
    ResetLaunchSettings();
    const double ms = TimeOf([] { LoadConfiguration(); });
    ChooseActiveGame(GameKind::DoomII);
    return ms;
}

// One reading of a directory's names, all that any look at them must cost at most.
double OneReading(const std::string& dir) {
    return TimeOf([&] {
        DIR* names = opendir(dir.c_str());
        while (names != nullptr && readdir(names) != nullptr) {
        }
        if (names != nullptr) closedir(names);
    });
}

// The start-up, the savegame list and DIR /W /P to its first page (the page's wait for a
// key ends the run) in a game directory of `files` files, each in a fresh process: with
// the directory read ahead, at once while it is being read, and just after it changed.
void HeadlessFigures(const std::string& size, const std::string& start, const std::string& game,
                     double dirTargetMs) {
    const char* dirTarget = dirTargetMs < 500 ? "< 100" : "< 1000";
    const ChildFigure reading = InChild([&] { return OneReading(game); });
    Report("one reading of the directory, " + size, reading.ms, "ms", "", true, reading.peakMiB);
    const ChildFigure startup = InChild([&] { return StartHeadlessFrom(start); });
    Report("start-up, " + size + " (config, stale PARMS.BAT)", startup.ms, "ms", "< 10",
           startup.ms < 10, startup.peakMiB);

    const ChildFigure saves = InChild([&] {
        StartHeadlessFrom(start);
        WaitForReadAhead(getpid());
        return TimeOf([] { SavegameBrowser(); });
    });
    Report("savegame list, " + size + ", read ahead", saves.ms, "ms", "< 5", saves.ms < 5,
           saves.peakMiB);
    const ChildFigure early = InChild([&] {
        StartHeadlessFrom(start);
        return TimeOf([] { SavegameBrowser(); });
    });
    // Never slower than one reading of the directory, at 1 000 000 files; at 100 000 it is
    // about one reading, as the start-up has just changed the directory and nothing read
    // in the next 50 ms can be kept.
    char oneReading[32];
    std::snprintf(oneReading, sizeof oneReading, "<= %.0f", reading.ms);
    const bool earlyTarget = dirTargetMs > 500;
    Report("savegame list, " + size + ", at once (being read ahead)", early.ms, "ms",
           earlyTarget ? oneReading : "", !earlyTarget || early.ms <= reading.ms, early.peakMiB);

    const ChildFigure ahead = InChild([&] {
        StartHeadlessFrom(start);
        WaitForReadAhead(getpid());
        platform::SetStartDirectory(game);
        return TimeOf([] { platform::ShellRun("DIR /W /P"); });
    });
    Report("DIR /W /P to its first page, " + size + ", read ahead", ahead.ms, "ms", dirTarget,
           ahead.ms < dirTargetMs, ahead.peakMiB);
    const ChildFigure changed = InChild([&] {
        StartHeadlessFrom(start);
        WaitForReadAhead(getpid());
        std::ofstream(game + "/NEW.TXT") << 'x';
        // As long as a user takes to choose, and long enough for the change to be kept.
        std::this_thread::sleep_for(500ms);
        platform::SetStartDirectory(game);
        const double ms = TimeOf([] { platform::ShellRun("DIR /W /P"); });
        std::remove((game + "/NEW.TXT").c_str());
        return ms;
    });
    Report("  the same just after the directory changed", changed.ms, "ms", dirTarget,
           changed.ms < dirTargetMs, changed.peakMiB);
    const ChildFigure unread = InChild([&] {
        StartHeadlessFrom(start);
        platform::SetStartDirectory(game);
        return TimeOf([] { platform::ShellRun("DIR /W /P"); });
    });
    Report("  the same at once (being read ahead)", unread.ms, "ms", dirTarget,
           unread.ms < dirTargetMs, unread.peakMiB);

    const ChildFigure alias = InChild([&] {
        StartHeadlessFrom(start);
        WaitForReadAhead(getpid());
        const std::string dosName =
            platform::DosNameOfHostEntry(game, "long level name 000001.wad");
        return TimeOf([&] {
            platform::FileSize("C:\\" + game.substr(Drive().root.size() + 1) + "\\" + dosName);
        });
    });
    Report("an alias looked up, " + size, alias.ms, "ms", "", true, alias.peakMiB);
}

// Resident memory at the main menu once the game directories have been read ahead.
double ResidentAtMenu(const std::string& start, double& peakMiB, PtyChild& child) {
    std::string output;
    if (!AtMainMenu(child, output, {.start = start}) || !WaitForReadAhead(child.pid)) return -1;
    Drain(child.master, 20ms);
    peakMiB = static_cast<double>(Resident(child.pid, "VmHWM:")) / 1024;
    return static_cast<double>(Resident(child.pid, "VmRSS:")) / 1024;
}

// Resident memory at the main menu with four game directories of 100 000 files and with
// one of 1 000 000, and after DIR (the PWAD prompt's /D) of that one just after it changed:
// its first page, Ctrl+C at the page's prompt, and back to the main menu.
void MemoryFigures() {
    double peak = -1;
    PtyChild child;
    const double four = ResidentAtMenu(Large().fourGames, peak, child);
    Stop(child);
    Report("resident at the main menu, 4 games of 100 000 files", four, "MiB", "< 8",
           four > 0 && four < 8, peak);
    const double million = ResidentAtMenu(Large().million, peak, child);
    Report("resident at the main menu, 1 000 000 files", million, "MiB", "< 16",
           million > 0 && million < 16, peak);
    if (million < 0) {
        Stop(child);
        return;
    }
    std::ofstream(Large().millionGame + "/NEW.TXT") << 'x';
    std::this_thread::sleep_for(500ms);
    std::string output;
    // The PWAD item, which asks for a file at once while the list is empty, then /D there.
    for (const char* key : {"\x1b[B", "\x1b[B", "\x1b[B", "\r"}) {
        if (write(child.master, key, std::strlen(key)) < 0) break;
    }
    // Screens are drawn as differences from the last, so only words of their own are
    // looked for in what the terminal gets.
    const bool prompt = ReadUntil(child.master, output, "*.WAD", 5s);
    Drain(child.master, 50ms);
    output.clear();
    const auto sent = Clock::now();
    const bool page = prompt && write(child.master, "/D\r", 3) == 3 &&
                      ReadUntil(child.master, output, "continue", 30s);
    const double pageMs = Milliseconds(Clock::now() - sent);
    Drain(child.master, 50ms);
    const double during = static_cast<double>(Resident(child.pid, "VmRSS:")) / 1024;
    Report("PWAD prompt's /D to its first page, 1 000 000 just changed", pageMs, "ms", "< 1000",
           page && pageMs < 1000, static_cast<double>(Resident(child.pid, "VmHWM:")) / 1024);
    Report("  resident at the page's prompt", during, "MiB", "< 16", page && during < 16);
    output.clear();
    // Ctrl+C ends the listing; the listing's screen asks for a key, then the prompt is back.
    const bool ended = page && write(child.master, "\x03", 1) == 1 &&
                       ReadUntil(child.master, output, "continue", 5s);
    Drain(child.master, 50ms);
    output.clear();
    const bool back =
        ended && write(child.master, " ", 1) == 1 && ReadUntil(child.master, output, "*.WAD", 5s);
    Drain(child.master, 50ms);
    if (!back || kill(child.pid, 0) != 0) {
        Note("  resident after DIR, back at the main menu", "Ctrl+C ended it");
    } else {
        // An empty answer goes back to the PWAD menu, Esc from there to the main menu.
        for (const char* key : {"\r", "\x1b"}) {
            if (write(child.master, key, 1) != 1) break;
            Drain(child.master, 100ms);
        }
        const double after = static_cast<double>(Resident(child.pid, "VmRSS:")) / 1024;
        Report("  resident after DIR, back at the main menu", after, "MiB", "< 16", after < 16,
               static_cast<double>(Resident(child.pid, "VmHWM:")) / 1024);
    }
    Stop(child);
    std::remove((Large().millionGame + "/NEW.TXT").c_str());
}

// The worst time from a key to the screen's answer on the main menu while a game directory
// of 1 000 000 files is being read ahead, on every processor and on one alone, and on one
// alone once it has been read.
void ReadAheadLatencyFigures() {
    for (const bool oneProcessor : {false, true}) {
        PtyChild child;
        std::string output;
        std::ofstream(Large().millionGame + "/NEW.TXT") << 'x';
        if (!AtMainMenu(child, output, {.start = Large().million, .oneProcessor = oneProcessor})) {
            Note("keys while 1 000 000 files are read ahead", "did not start");
            Stop(child);
            continue;
        }
        std::vector<double> during;
        std::vector<double> after;
        for (int i = 0; i < 20000 && after.size() < 200; ++i) {
            const bool reading = Threads(child.pid) > 1;
            const std::string_view key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
            std::string reply;
            const auto sent = Clock::now();
            if (write(child.master, key.data(), key.size()) != static_cast<ssize_t>(key.size()))
                break;
            if (!ReadSome(child.master, reply, 1000ms)) break;
            (reading ? during : after).push_back(Milliseconds(Clock::now() - sent));
            while (ReadSome(child.master, reply, 2ms)) {
            }
        }
        const double peak = static_cast<double>(Resident(child.pid, "VmHWM:")) / 1024;
        Stop(child);
        std::remove((Large().millionGame + "/NEW.TXT").c_str());
        const std::string where = oneProcessor ? ", one processor" : "";
        const double worst = during.empty() ? 0 : *std::max_element(during.begin(), during.end());
        Report("worst key to screen, 1 000 000 being read" + where + " (" +
                   std::to_string(during.size()) + " keys)",
               worst, "ms", "< 5", !during.empty() && worst < 5, peak);
        if (oneProcessor) {
            // For comparison: what the machine itself adds, with nothing being read.
            const double rest = after.empty() ? 0 : *std::max_element(after.begin(), after.end());
            Report("  the same once read (200 keys)", rest, "ms", "", true);
        }
    }
}

// Enter on "Run ... now." to the stand-in's start (median of nine), with the game
// directory read ahead or at once, beside a bare posix_spawn of the same stand-in (median
// of fifteen).
void LargeLaunchFigures(const std::string& size, const std::string& start, const std::string& game,
                        bool waitForReadAhead) {
    std::vector<double> launches;
    double peak = 0;
    for (int i = 0; i < 9; ++i) {
        PtyChild child;
        std::string output;
        if (!AtMainMenu(child, output, {.start = start})) break;
        if (waitForReadAhead && !WaitForReadAhead(child.pid)) break;
        Drain(child.master, 20ms);
        std::remove(std::getenv(kStampVariable));
        const auto sent = Clock::now();
        if (write(child.master, "\r", 1) != 1 || !WaitForStandIn(5s)) break;
        launches.push_back(StartedAfter(sent));
        ReadUntil(child.master, output, kExitScreen, 5s);
        peak = std::max(peak, static_cast<double>(Resident(child.pid, "VmHWM:")) / 1024);
        Stop(child);
    }
    const double beyond = Median(launches) - BareSpawn(game + "/DOOM2", 15);
    Report("launch beyond a bare spawn, " + size +
               (waitForReadAhead ? ", read ahead" : ", at once (being read)"),
           beyond, "ms", "< 2", !launches.empty() && beyond < 2, peak);
}

// --- The warp list's names ---

// The names of the warp list read for Doom II on `iwad` (linked as DOOM2.WAD in the bench's
// game directory), in a fresh process: the first showing, and the next with the WAD as it
// was; the peak memory the first added.
void LevelNameFigure(const std::string& what, const std::string& iwad, double targetMs) {
    const std::string link = Drive().root + "/GAMES/DOOM2/DOOM2.WAD";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(iwad, link);
    const ChildFigure first = InChild([&] {
        StartHeadlessFrom(Drive().start);
        return TimeOf([] { LevelsPlayed(); });
    });
    const ChildFigure next = InChild([&] {
        StartHeadlessFrom(Drive().start);
        LevelsPlayed();
        return TimeOf([] { LevelsPlayed(); });
    });
    char target[16];
    std::snprintf(target, sizeof target, "< %.0f", targetMs);
    Report("warp names, " + what + ", first showing", first.ms, "ms", target,
           first.ms >= 0 && first.ms < targetMs, first.peakMiB);
    Report("  shown again, the WAD unchanged", next.ms, "ms", "< 1", next.ms >= 0 && next.ms < 1);
    std::filesystem::remove(link);
}

// Freedoom 2's IWAD as it is installed, and an IWAD of a million lumps: its directory of
// 16 MB is read 64 KiB at a time, so the memory it adds stays that of Freedoom's.
void LevelNameFigures() {
    const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";
    if (std::filesystem::exists(freedoom2)) {
        LevelNameFigure("freedoom2.wad, 3 649 lumps", freedoom2, 10);
    } else {
        Note("warp names, freedoom2.wad", "not installed");
    }
    const std::string big = Drive().root + "/BIG/MILLION.WAD";
    {
        constexpr uint32_t kLumps = 1'000'000;
        std::ofstream out(big, std::ios::binary);
        auto le32 = [&](uint32_t value) {
            for (int i = 0; i < 4; ++i) out.put(static_cast<char>(value >> (8 * i)));
        };
        out.write("IWAD", 4);
        le32(kLumps);
        le32(12);
        for (uint32_t i = 0; i < kLumps; ++i) {
            le32(0);
            le32(0);
            // Map markers over and over, the names a reader might keep.
            char name[8] = {};
            std::snprintf(name, sizeof name, "MAP%02u", i % 100);
            out.write(name, sizeof name);
        }
    }
    LevelNameFigure("1 000 000 lumps, 16 MB directory", big, 100);
    std::filesystem::remove(big);
}

void LargeDirectoryFigures() {
    const LargeDrive& large = Large();
    HeadlessFigures("100 000 files", large.hundredThousand, large.hundredThousandGame, 100);
    HeadlessFigures("1 000 000 files", large.million, large.millionGame, 1000);
    MemoryFigures();
    ReadAheadLatencyFigures();
    LargeLaunchFigures("1 000 files", large.thousand, Drive().root + "/GAMES/K1", true);
    LargeLaunchFigures("1 000 000 files", large.million, large.millionGame, true);
    LargeLaunchFigures("1 000 000 files", large.million, large.millionGame, false);
}
}  // namespace

// With "large", only the figures of large directories; with "names", only those of the
// warp list's names.
int main(int argc, char** argv) {
    if (std::filesystem::path(argv[0]).filename() == "DOOM2") return RunAsStandIn();
    const bool largeOnly = argc > 1 && std::string_view(argv[1]) == "large";
    const bool namesOnly = argc > 1 && std::string_view(argv[1]) == "names";
    std::printf("warpdeck bench, binary %s\n\n", WARPDECK_BINARY);
    std::printf("| %-60s | %-16s | %-8s | %-6s | %8s |\n", "figure", "measured", "target", "",
                "peak MiB");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(62, '-').c_str(), std::string(18, '-').c_str(),
                std::string(10, '-').c_str(), std::string(8, '-').c_str(),
                std::string(10, '-').c_str());
    if (namesOnly) {
        LevelNameFigures();
        std::filesystem::remove_all(Drive().root);
        return 0;
    }
    LargeDirectoryFigures();
    if (!largeOnly) {
        RendererFigures();
        StartFigures();
        MenuByteFigures();
        MainMenuFigures();
        LaunchFigures();
        LevelNameFigures();
    }
    std::filesystem::remove_all(Drive().root);
    return 0;
}
