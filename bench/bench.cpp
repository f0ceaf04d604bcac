// Figures for the terminal layer: renderer bytes, idle CPU, key-to-flush latency, start to
// first frame and resident memory of the real binary. Prints them with their targets.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

#include "platform/renderer.h"
#include "platform/screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The end of the title screen's prompt: once it shows, the first frame is out.
constexpr std::string_view kFrameEnd = "to configure.";
// The game selection menu, where the latency and idle figures are taken.
constexpr std::string_view kMenuShown = "would like to use.";

// A drive C of the bench's own with two games configured, so the selection menu shows.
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
    for (const std::string dir : {"/START", "/GAMES", "/GAMES/DOOM2", "/GAMES/HERETIC"}) {
        mkdir((drive.root + dir).c_str(), 0755);
    }
    std::ofstream config(drive.start + "/WARPDECK.CFG", std::ios::binary);
    config << "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\nGAMES\\DOOM2\\\r\n"
              "C\r\nGAMES\\HERETIC\\\r\n\r\n\r\n";
    return drive;
}

const BenchDrive& Drive() {
    static const BenchDrive drive = MakeBenchDrive();
    return drive;
}

void Report(const char* what, double value, const char* unit, const char* target, bool met) {
    std::printf("%-44s %10.3f %-6s %-12s %s\n", what, value, unit, target, met ? "ok" : "MISSED");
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
                              std::pair{platform::ColourMode::TrueColour, "truecolor"}}) {
        platform::Renderer renderer(mode, platform::GlyphMode::Utf8);
        platform::ScreenState s = screen;
        const size_t full = renderer.Render(s, {}).size();
        Put(s, 8, 26, item, 0x70);
        Put(s, 9, 26, item, 0x1F);
        const size_t spans = renderer.Render(s, {}).size();
        std::printf("renderer, %-10s full frame %6zu bytes\n", name, full);
        const std::string label = std::string("renderer, ") + name + ", highlight moves one row";
        const bool sixteen = mode == platform::ColourMode::Ansi16;
        Report(label.c_str(), static_cast<double>(spans), "bytes", sixteen ? "<= 100" : "",
               !sixteen || spans <= 100);
    }
}

// --- The binary on a pseudo-terminal ---

struct PtyChild {
    pid_t pid = -1;
    int master = -1;
};

PtyChild StartOnPty() {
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
    Report("start to first frame (median of 10)", start, "ms", "< 20",
           !starts.empty() && start < 20);
}

void LatencyFigures() {
    PtyChild child = StartOnPty();
    std::string output;
    if (child.pid <= 0 || !ReadUntil(child.master, output, kFrameEnd, 5s)) {
        std::printf("key to flush: the program did not start\n");
        Stop(child);
        return;
    }
    if (write(child.master, "\r", 1) != 1 || !ReadUntil(child.master, output, kMenuShown, 5s)) {
        std::printf("key to flush: the selection menu did not show\n");
        Stop(child);
        return;
    }
    while (ReadSome(child.master, output, 50ms)) {
    }
    std::vector<double> latencies;
    for (int i = 0; i < 200; ++i) {
        // Down and Up in turn: each moves the highlight, so each one brings a frame.
        const std::string_view key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
        std::string reply;
        const auto sent = Clock::now();
        if (write(child.master, key.data(), key.size()) != static_cast<ssize_t>(key.size())) break;
        if (!ReadSome(child.master, reply, 1000ms)) break;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        while (ReadSome(child.master, reply, 2ms)) {
        }
    }
    Stop(child);
    const double median = Median(latencies);
    const double worst =
        latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    Report("key to flush (median of 200)", median, "ms", "< 2", !latencies.empty() && median < 2);
    Report("key to flush (worst of 200)", worst, "ms", "", true);
}

// --- The binary under tmux, idle ---

std::string Shell(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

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

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void IdleFigures() {
    if (Shell("command -v tmux").empty()) {
        std::printf("idle CPU and memory: tmux is not installed\n");
        return;
    }
    const std::string tmux = "tmux -L warpdeck-bench-" + std::to_string(getpid()) + " ";
    Shell(tmux + "-f /dev/null new-session -d -x 80 -y 25 'cd " + Drive().start +
          " && exec env LANG=C.UTF-8 WARPDECK_DRIVE_C=" + Drive().root + " " +
          std::string(WARPDECK_BINARY) + "'");
    // Idle in a menu's polling loop, past the title screen.
    auto waitFor = [&](std::string_view text) {
        const auto deadline = Clock::now() + 5s;
        while (Shell(tmux + "capture-pane -p").find(text) == std::string::npos &&
               Clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
    };
    waitFor(kFrameEnd);
    Shell(tmux + "send-keys Enter");
    waitFor(kMenuShown);
    const pid_t pid = std::atoi(Shell(tmux + "display-message -p '#{pane_pid}'").c_str());
    std::string socketPath = Shell(tmux + "display-message -p '#{socket_path}'");
    if (!socketPath.empty() && socketPath.back() == '\n') socketPath.pop_back();
    if (pid > 0) {
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        const long before = CpuTicks(pid);
        const auto begin = Clock::now();
        std::this_thread::sleep_for(3s);
        const long used = CpuTicks(pid) - before;
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        const double percent =
            100.0 * static_cast<double>(used) / static_cast<double>(ticksPerSecond) / seconds;
        Report("idle CPU in a menu over 3 s (% of one core)", percent, "%", "< 1", percent < 1);
        const double mib = static_cast<double>(ResidentKiB(pid)) / 1024;
        Report("resident memory while idle (VmRSS)", mib, "MiB", "< 8", mib > 0 && mib < 8);
    } else {
        std::printf("idle CPU and memory: the program did not start under tmux\n");
    }
    Shell(tmux + "kill-server 2>/dev/null");
    if (!socketPath.empty()) unlink(socketPath.c_str());
}

}  // namespace

int main() {
    std::printf("warpdeck bench, binary %s\n\n", WARPDECK_BINARY);
    RendererFigures();
    StartFigures();
    LatencyFigures();
    IdleFigures();
    std::filesystem::remove_all(Drive().root);
    return 0;
}
