// Figures of the real binary and the host layer, printed as one table with their targets:
// with game directories of 1 000 to 1 000 000 files named as users' disks have them
// (8.3 names in both cases, long names, names alike but for case, a pair of names whose
// fingerprints meet, savegames in three spellings), DIR /W /P to its first page and the
// savegame list read ahead, just after the directory changed and while it is being read
// ahead, with the peak memory of each; keys while the directories are read ahead; the
// launch beside a bare posix_spawn; every menu's highlight moves; wake-ups at the menus
// and while a quiet game runs; the renderer, the start, idle CPU; the warp list's names. Each timed
// figure is taken several times and judged by its best; the exit status is 1 when any figure misses
// its target even so. The directories are made in a temporary directory and removed after.
#include "bench/bench.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace bench {

namespace {

bool gMissed = false;

const char* Verdict(const std::vector<double>& samples, Target target) {
    if (target.kind == Target::Kind::None) return "";
    auto meets = [&](double v) {
        return target.kind == Target::Kind::Below ? v < target.value : v <= target.value;
    };
    if (samples.empty() || !meets(Best(samples))) {
        gMissed = true;
        return "MISSED";
    }
    return meets(Median(samples)) ? "ok" : "noise";
}

std::string TargetText(Target target) {
    if (target.kind == Target::Kind::None) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%s %g",
                  target.kind == Target::Kind::Below ? "<" : "<=", target.value);
    return text;
}

BenchDrive MakeBenchDrive() {
    char pattern[] = "/tmp/warpdeck-bench-XXXXXX";
    BenchDrive drive;
    if (mkdtemp(pattern) == nullptr) return drive;
    drive.root = pattern;
    drive.start = drive.root + "/START";
    for (const std::string dir : {"/START", "/GAMES", "/GAMES/DOOM2"}) {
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

// The stand-in game's start, as the steady clock's count, or 0 when it has not started.
long long StandInStart() {
    std::ifstream stamp(std::getenv(kStampVariable));
    long long ticks = 0;
    stamp >> ticks;
    return ticks;
}

}  // namespace

void Heading(const std::string& text) {
    std::printf("|%s|\n| %-116s |\n", std::string(118, '-').c_str(), text.c_str());
}

void Report(const std::string& what, const std::vector<double>& samples, const char* unit,
            Target target) {
    const char* verdict = Verdict(samples, target);
    if (samples.empty()) {
        std::printf("| %-66s | %10s | %10s | %-5s | %-8s | %-6s |\n", what.c_str(), "none", "",
                    unit, TargetText(target).c_str(), verdict);
        return;
    }
    char median[16] = "";
    if (samples.size() > 1) std::snprintf(median, sizeof median, "%10.3f", Median(samples));
    std::printf("| %-66s | %10.3f | %10s | %-5s | %-8s | %-6s |\n", what.c_str(), Best(samples),
                median, unit, TargetText(target).c_str(), verdict);
    std::fflush(stdout);
}

void Report(const std::string& what, double value, const char* unit, Target target) {
    Report(what, std::vector<double>{value}, unit, target);
}

void ReportWithNoise(const std::string& what, double value, double noise, const char* unit,
                     Target target) {
    // The best it could have been on a quiet machine, and what was measured.
    Report(what, std::vector<double>{std::max(0.0, value - noise), value}, unit, target);
}

void Missing(const std::string& what, const char* why) {
    gMissed = true;
    std::printf("| %-66s | %-23s | %-5s | %-8s | %-6s |\n", what.c_str(), why, "", "", "MISSED");
    std::fflush(stdout);
}

bool AnyMissed() {
    return gMissed;
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Best(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

const BenchDrive& Drive() {
    static const BenchDrive drive = MakeBenchDrive();
    return drive;
}

int RunAsStandIn() {
    const std::string path = std::getenv(kStampVariable) ? std::getenv(kStampVariable) : "";
    const std::string temporary = path + ".new";
    std::ofstream(temporary) << Clock::now().time_since_epoch().count();
    std::rename(temporary.c_str(), path.c_str());
    if (const char* sleep = std::getenv(kSleepVariable)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(sleep)));
    }
    return 0;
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

void ForgetStandIn() {
    std::remove(std::getenv(kStampVariable));
}

double BareSpawn(const std::string& path, int times) {
    std::vector<double> spawns;
    for (int i = 0; i < times; ++i) {
        ForgetStandIn();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        const auto sent = Clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) break;
        waitpid(pid, nullptr, 0);
        spawns.push_back(StartedAfter(sent));
    }
    return Median(spawns);
}

}  // namespace bench

// With "large", only the figures of large directories; with "screens", only the others;
// with "names", only those of the warp list's names.
int main(int argc, char** argv) {
    using namespace bench;
    if (std::filesystem::path(argv[0]).filename() == "DOOM2") return RunAsStandIn();
    const std::string_view only = argc > 1 ? argv[1] : "";
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("warpdeck bench, binary %s, %ld processors, load %.2f %.2f %.2f\n\n", Binary(),
                sysconf(_SC_NPROCESSORS_ONLN), load[0], load[1], load[2]);
    std::printf("| %-66s | %10s | %10s | %-5s | %-8s | %-6s |\n", "figure", "best", "median", "",
                "target", "");
    if (only == "names") {
        LevelNameFigures();
    } else {
        if (only != "screens") LargeDirectoryFigures();
        if (only != "large") {
            ScreenFigures();
            MenuFigures();
            LevelNameFigures();
        }
    }
    std::filesystem::remove_all(Drive().root);
    getloadavg(load, 3);
    std::printf("\nload at the end %.2f %.2f %.2f; %s\n", load[0], load[1], load[2],
                AnyMissed() ? "some figures MISSED their targets" : "every target met");
    return AnyMissed() ? 1 : 0;
}
