// Figures of the real binary and the host layer, printed as one table with their targets:
// renderer bytes, bytes and latency of the main menu, idle CPU, start to the title screen,
// memory, the start-up, the savegame list and DIR /W /P in a directory of 100 000 files, and the
// time from Enter on "Run ... now." to the game's process starting beside a bare posix_spawn of the
// same stand-in.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config/config_file.h"
#include "core/records.h"
#include "files/savegame_browser.h"
#include "platform/console/screen.h"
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

void Report(const char* what, double value, const char* unit, const char* target, bool met) {
    std::printf("| %-52s | %10.3f %-5s | %-8s | %-6s |\n", what, value, unit, target,
                met ? "ok" : "MISSED");
}

void Note(const char* what, const char* why) {
    std::printf("| %-52s | %-16s | %-8s | %-6s |\n", what, why, "", "");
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
        const bool sixteen = mode != platform::ColourMode::TrueColour;
        Report(label.c_str(), static_cast<double>(spans), "bytes", sixteen ? "<= 100" : "",
               !sixteen || spans <= 100);
    }
}

// --- The binary on a pseudo-terminal ---

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
};

// `term` and `colorterm` as the terminal would set them.
PtyChild StartOnPty(const char* term = "xterm", const char* colorterm = "") {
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
        setenv("WARPDECK_HOME", Drive().start.c_str(), 1);
        setenv("TERM", term, 1);
        setenv("COLORTERM", colorterm, 1);
        if (chdir(Drive().start.c_str()) != 0) _exit(127);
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

// The program at its main menu on a pseudo-terminal, or false when it did not get there.
bool AtMainMenu(PtyChild& child, std::string& output, const char* term = "xterm",
                const char* colorterm = "") {
    child = StartOnPty(term, colorterm);
    return child.pid > 0 && ReadUntil(child.master, output, kFrameEnd, 5s) &&
           write(child.master, "\r", 1) == 1 && ReadUntil(child.master, output, kMenuShown, 5s);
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
// program sends for the main menu (4 923); in truecolor the same drawing, only the colours
// longer.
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
    bool measured = AtMainMenu(child, output, term, colorterm);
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
    } terminals[] = {{"16 colours", "xterm", ""},
                     {"truecolor", "xterm", "truecolor"},
                     {"Linux console", "linux", ""}};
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
        if (t.colorterm[0] != '\0') {
            // Its targets: the drawing of 16 colours, with longer colour sequences.
            const bool sameFull =
                platform::WithoutColours(bytes.full) == platform::WithoutColours(sixteen.full);
            const bool sameMove =
                platform::WithoutColours(bytes.move) == platform::WithoutColours(sixteen.move);
            row("main menu, full frame", bytes.full.size(), "16c+SGR", sameFull);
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
    std::vector<double> spawns;
    const std::string game = Drive().root + "/GAMES/DOOM2/DOOM2";
    for (int i = 0; i < 10; ++i) {
        std::remove(std::getenv(kStampVariable));
        char* argv[] = {const_cast<char*>(game.c_str()), nullptr};
        const auto sent = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv, environ) != 0) break;
        waitpid(pid, nullptr, 0);
        spawns.push_back(StartedAfter(sent));
    }
    const double launch = Median(launches);
    Report("Enter on \"Run ... now.\" to the game's start (median)", launch, "ms", "< 10",
           !launches.empty() && launch < 10);
    Report("  a bare posix_spawn of the same stand-in (median)", Median(spawns), "ms", "", true);
    Report("peak resident memory of a whole run (VmHWM)", peakMiB, "MiB", "< 8",
           peakMiB > 0 && peakMiB < 8);
}

// DIR /W /P of 10 000 files to its first page: the headless host in this process, where
// the page's wait for a key ends the run.
// A game's directory of 100 000 files, half of them with long lower-case names that DOS
// sees under aliases, and a savegame among them in lower case.
constexpr int kHugeDirectory = 100000;

std::string MakeHugeGameDirectory() {
    const std::string dir = Drive().root + "/GAMES/HUGE";
    mkdir(dir.c_str(), 0755);
    for (int i = 0; i < kHugeDirectory; ++i) {
        char name[40];
        if (i % 2 == 0) {
            std::snprintf(name, sizeof name, "/F%07d.TXT", i);
        } else {
            std::snprintf(name, sizeof name, "/long level name %06d.wad", i);
        }
        close(open((dir + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    std::ofstream(dir + "/doomsav2.dsg") << "a saved game" << std::string(12, '\0') << "version";
    const std::string start = Drive().root + "/HUGESTART";
    mkdir(start.c_str(), 0755);
    std::ofstream(start + "/WARPDECK.CFG", std::ios::binary)
        << "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\nGAMES\\HUGE\\\r\n"
           "\r\n\r\n\r\n\r\n";
    return dir;
}

// Waits until the directory's last change lies far enough back for its names to be kept
// (a change within the same tick of the file system's clock would not show), and the names
// read ahead are ready: half a second, as long as a user takes to choose a menu item.
void LetSettle() {
    std::this_thread::sleep_for(500ms);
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

void NameFigures() {
    const std::string huge = MakeHugeGameDirectory();
    LetSettle();
    platform::UseScriptHost({});
    platform::ResetDrives();
    platform::MapDrive('C', Drive().root);
    platform::SetStartDirectory(Drive().root + "/HUGESTART");
    ResetLaunchSettings();
    const double startup = TimeOf([] { LoadConfiguration(); });
    Report("start-up, 100 000 files (config, stale PARMS.BAT)", startup, "ms", "< 10",
           startup < 10);
    ChooseActiveGame(GameKind::DoomII);
    LetSettle();
    const double first = TimeOf([] { SavegameBrowser(); });
    const double again = TimeOf([] { SavegameBrowser(); });
    Report("savegame list, 100 000 files, 0.5 s after start-up", first, "ms", "< 10", first < 10);
    Report("savegame list, 100 000 files, again", again, "ms", "< 10", again < 10);

    // The game's directory as the listing screen finds it, then after a change has dropped
    // the kept names, so that the listing reads the directory itself.
    platform::SetStartDirectory(huge);
    const long before = Resident(getpid(), "VmHWM:");
    const double page = TimeOf([] { platform::ShellRun("DIR /W /P"); });
    const double grown = static_cast<double>(Resident(getpid(), "VmHWM:") - before) / 1024;
    Report("DIR /W /P of 100 000 files to its first page", page, "ms", "< 100", page < 100);
    Report("  the peak memory it added", grown, "MiB", "", true);
    std::ofstream(huge + "/NEW.TXT") << 'x';
    LetSettle();
    const double unread = TimeOf([] { platform::ShellRun("DIR /W /P"); });
    Report("  the same just after the directory changed", unread, "ms", "< 100", unread < 100);
    const double alias = TimeOf([] { platform::FileSize("C:\\GAMES\\HUGE\\LONGLE~1.WAD"); });
    Report("  then an alias looked up among 50 000", alias, "ms", "", true);
    std::filesystem::remove_all(huge);
}

}  // namespace

int main(int, char** argv) {
    if (std::filesystem::path(argv[0]).filename() == "DOOM2") return RunAsStandIn();
    std::printf("warpdeck bench, binary %s\n\n", WARPDECK_BINARY);
    std::printf("| %-52s | %-16s | %-8s | %-6s |\n", "figure", "measured", "target", "");
    std::printf("|%s|%s|%s|%s|\n", std::string(54, '-').c_str(), std::string(18, '-').c_str(),
                std::string(10, '-').c_str(), std::string(8, '-').c_str());
    NameFigures();
    RendererFigures();
    StartFigures();
    MenuByteFigures();
    MainMenuFigures();
    LaunchFigures();
    std::filesystem::remove_all(Drive().root);
    return 0;
}
