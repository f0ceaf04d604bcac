// Figures of the program's own code run headless in a child process of the bench: the
// start-up with large game directories, and the warp list's names read from an IWAD.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench.h"
#include "bench/game_directories.h"
#include "config/config_file.h"
#include "core/records.h"
#include "menus/level_names.h"
#include "platform/dos/drives.h"
#include "platform/terminal/script_host.h"

namespace bench {

namespace {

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
        const long before = StatusKiB(getpid(), "VmRSS:");
        ChildFigure figure;
        figure.ms = body();
        figure.peakMiB = static_cast<double>(StatusKiB(getpid(), "VmHWM:") - before) / 1024;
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

// The names of the warp list read for Doom II on `iwad` (linked as DOOM2.WAD in the bench's
// game directory), in a fresh process: the first showing, and the next with the WAD as it
// was; the peak memory the first added.
void LevelNameFigure(const std::string& what, const std::string& iwad, double targetMs) {
    const std::string link = Drive().root + "/GAMES/DOOM2/DOOM2.WAD";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(iwad, link);
    std::vector<double> first;
    std::vector<double> peak;
    std::vector<double> next;
    for (int i = 0; i < 3; ++i) {
        const ChildFigure shown = InChild([&] {
            StartHeadlessFrom(Drive().start);
            return TimeOf([] { LevelsPlayed(); });
        });
        const ChildFigure again = InChild([&] {
            StartHeadlessFrom(Drive().start);
            LevelsPlayed();
            return TimeOf([] { LevelsPlayed(); });
        });
        if (shown.ms >= 0) first.push_back(shown.ms);
        if (shown.peakMiB >= 0) peak.push_back(shown.peakMiB);
        if (again.ms >= 0) next.push_back(again.ms);
    }
    Report("warp names, " + what + ", first showing", first, "ms", Target::Below(targetMs));
    Report("  the memory it added (VmHWM)", peak, "MiB");
    Report("  shown again, the WAD unchanged", next, "ms", Target::Below(1));
    std::filesystem::remove(link);
}

}  // namespace

void StartUpFigures() {
    const LargeDrive& large = Large();
    for (const auto& [size, home] : {std::pair{"100 000 files", large.hundredThousand},
                                     std::pair{"1 000 000 files", large.million}}) {
        const std::string& start = home;
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            const ChildFigure figure = InChild([&start] { return StartHeadlessFrom(start); });
            if (figure.ms >= 0) ms.push_back(figure.ms);
        }
        Report(std::string("start-up, ") + size + " (configuration, stale PARMS.BAT)", ms, "ms",
               Target::Below(10));
    }
}

// Freedoom 2's IWAD as it is installed, and an IWAD of a million lumps: its directory of
// 16 MB is read 64 KiB at a time, so the memory it adds stays that of Freedoom's.
void LevelNameFigures() {
    Heading("The warp list's names");
    const std::string freedoom2 = "/usr/share/games/doom/freedoom2.wad";
    if (std::filesystem::exists(freedoom2)) {
        LevelNameFigure("freedoom2.wad, 3 649 lumps", freedoom2, 10);
    } else {
        Missing("warp names, freedoom2.wad", "not installed");
    }
    const std::string big = Drive().root + "/MILLION.WAD";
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

}  // namespace bench
