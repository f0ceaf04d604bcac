// The figures of large game directories, each taken on the real binary: DIR /W /P to its
// first page (the PWAD prompt's /D) and the savegame list, with the directory read ahead,
// just after it changed and while it is being read ahead, with the peak memory of each;
// the memory at the menu; keys while a directory is read ahead; the launch.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "bench/bench.h"
#include "bench/game_directories.h"

namespace bench {

namespace {

// How many times each figure of a large directory is taken.
constexpr int kSamples = 5;
// The processor a busy machine is made on, and how many busy processes stand there.
constexpr int kBusyProcesses = 4;

int BusyProcessorNumber() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) - 1;
}

enum class Moment { ReadAhead, JustChanged, BeingRead };

constexpr const char* kMomentNames[] = {"read ahead", "just changed", "being read ahead"};

// The binary at its main menu at the moment: its game directory read ahead; read ahead,
// then changed (as long ago as a user takes to choose); or on a busy processor, where
// the reader ahead is still at work. False when it did not get there.
bool AtMoment(PtyChild& child, const std::string& start, const std::string& game, Moment moment) {
    std::string output;
    PtyStart how{.start = start};
    if (moment == Moment::BeingRead) {
        how.processor = BusyProcessorNumber();
        how.busyProcesses = kBusyProcesses;
    }
    if (!AtMainMenu(child, output, how)) return false;
    if (moment == Moment::BeingRead) {
        // Past the start-up's own change to the directory (its stale PARMS.BAT looked for),
        // which the reader ahead lets settle first, as a user takes that long at the title.
        Drain(child.master, 100ms);
        return Threads(child.pid) > 1;
    }
    if (!WaitForReadAhead(child.pid)) return false;
    if (moment == Moment::JustChanged) {
        std::ofstream(game + "/NEW.TXT") << 'x';
        std::this_thread::sleep_for(500ms);
    }
    Drain(child.master, 20ms);
    return true;
}

struct Samples {
    std::vector<double> ms;
    std::vector<double> peakMiB;
    int wrong = 0;  // runs that did not show what they should
};

// DIR /W /P of *.WAD from the PWAD prompt: Enter on "Choose an external PWAD file.", which
// asks for a file at once while the list is empty, then /D, to the first page's prompt.
std::optional<double> DirectoryPage(PtyChild& child) {
    std::string output;
    if (!Send(child, "\x1b[B\x1b[B\x1b[B\r") || !ReadUntil(child.master, output, "*.WAD", 10s))
        return std::nullopt;
    Drain(child.master, 30ms);
    output.clear();
    const auto sent = Clock::now();
    if (!Send(child, "/D\r") || !ReadUntil(child.master, output, "continue", 30s))
        return std::nullopt;
    return Milliseconds(Clock::now() - sent);
}

// Enter on "Load a savegame." to the list, which must show the three savegames.
std::optional<double> SavegameList(PtyChild& child, bool& complete) {
    for (int i = 0; i < 6; ++i) {
        if (!Send(child, "\x1b[B")) return std::nullopt;
        Drain(child.master, 10ms);
    }
    std::string output;
    const auto sent = Clock::now();
    if (!Send(child, "\r") || !ReadUntil(child.master, output, "Load which game?", 10s))
        return std::nullopt;
    const double ms = Milliseconds(Clock::now() - sent);
    output += DrainBytes(child.master, 30ms);
    complete = output.find("3)") != std::string::npos;
    return ms;
}

enum class Action { Directory, Savegames };

Samples Measure(const std::string& start, const std::string& game, Moment moment, Action action) {
    Samples samples;
    for (int i = 0; i < kSamples; ++i) {
        PtyChild child;
        std::optional<double> ms;
        bool complete = true;
        if (AtMoment(child, start, game, moment)) {
            ms = action == Action::Directory ? DirectoryPage(child) : SavegameList(child, complete);
        }
        if (ms) {
            samples.ms.push_back(*ms);
            samples.peakMiB.push_back(PeakMiB(child.pid));
        }
        if (!ms || !complete) ++samples.wrong;
        Stop(child);
        std::remove((game + "/NEW.TXT").c_str());
    }
    return samples;
}

void MomentFigures(const std::string& size, const std::string& start, const std::string& game,
                   double directoryMs, double peakMiB) {
    for (const Moment moment : {Moment::ReadAhead, Moment::JustChanged, Moment::BeingRead}) {
        const std::string when = std::string(", ") + kMomentNames[static_cast<int>(moment)];
        const Samples dir = Measure(start, game, moment, Action::Directory);
        Report("DIR /W /P to its first page, " + size + when, dir.ms, "ms",
               Target::Below(directoryMs));
        Report("  peak memory (VmHWM)", dir.peakMiB, "MiB", Target::Below(peakMiB));
        const Samples saves = Measure(start, game, moment, Action::Savegames);
        Report("savegame list, " + size + when, saves.ms, "ms", Target::Below(5));
        Report("  peak memory (VmHWM)", saves.peakMiB, "MiB", Target::Below(peakMiB));
        if (dir.wrong + saves.wrong > 0) {
            Missing("  runs that did not get there or lacked a savegame",
                    std::to_string(dir.wrong + saves.wrong).c_str());
        }
    }
}

// Resident and peak memory at the main menu once every game directory has been read
// ahead, and the peak after /D in the first while the four are being read ahead.
void FourGamesFigures() {
    std::vector<double> resident;
    std::vector<double> peak;
    for (int i = 0; i < kSamples; ++i) {
        PtyChild child;
        std::string output;
        if (AtMainMenu(child, output, {.start = Large().fourGames}) &&
            WaitForReadAhead(child.pid)) {
            Drain(child.master, 20ms);
            resident.push_back(ResidentMiB(child.pid));
            peak.push_back(PeakMiB(child.pid));
        }
        Stop(child);
    }
    Report("resident at the main menu, 4 games of 100 000 files, read ahead", resident, "MiB",
           Target::Below(8));
    Report("  peak memory (VmHWM)", peak, "MiB", Target::Below(8));
    const Samples dir =
        Measure(Large().fourGames, Large().fourGamesFirst, Moment::BeingRead, Action::Directory);
    Report("DIR /W /P, 4 games of 100 000 files, being read ahead", dir.ms, "ms",
           Target::Below(60));
    Report("  peak memory (VmHWM)", dir.peakMiB, "MiB", Target::Below(8));
}

void MillionAtRestFigures() {
    std::vector<double> resident;
    for (int i = 0; i < 3; ++i) {
        PtyChild child;
        std::string output;
        if (AtMainMenu(child, output, {.start = Large().million}) && WaitForReadAhead(child.pid)) {
            Drain(child.master, 20ms);
            resident.push_back(ResidentMiB(child.pid));
        }
        Stop(child);
    }
    Report("resident at the main menu, 1 000 000 files, read ahead", resident, "MiB",
           Target::Below(16));
}

// The times from a key to the screen's answer on the main menu, down and up in turn, up to
// `most` of them: those while the process had a reader ahead at work, and those after.
struct KeyTimes {
    std::vector<double> reading;
    std::vector<double> after;
};

KeyTimes KeyTimesAt(const PtyStart& how, size_t most) {
    KeyTimes times;
    PtyChild child;
    std::string output;
    if (!AtMainMenu(child, output, how)) {
        Stop(child);
        return times;
    }
    for (int i = 0; times.reading.size() < most && times.after.size() < most; ++i) {
        const bool reading = Threads(child.pid) > 1;
        const std::string_view key = i % 2 == 0 ? "\x1b[B" : "\x1b[A";
        std::string reply;
        const auto sent = Clock::now();
        if (!Send(child, key) || !ReadSome(child.master, reply, 1000ms)) break;
        (reading ? times.reading : times.after).push_back(Milliseconds(Clock::now() - sent));
        while (ReadSome(child.master, reply, 2ms)) {
        }
    }
    Stop(child);
    return times;
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The worst time from a key to the screen's answer on the main menu while a game directory
// of 1 000 000 files is being read ahead, on every processor and on a busy one; beside it
// the worst on the same processors with nothing being read (the small drive), which is the
// machine's own noise.
void ReadAheadLatencyFigures() {
    constexpr size_t kKeys = 2000;
    for (const bool busyProcessor : {false, true}) {
        PtyStart how{.start = Large().million};
        if (busyProcessor) {
            how.processor = BusyProcessorNumber();
            how.busyProcesses = kBusyProcesses;
        }
        std::ofstream(Large().millionGame + "/NEW.TXT") << 'x';
        const KeyTimes reading = KeyTimesAt(how, kKeys);
        std::remove((Large().millionGame + "/NEW.TXT").c_str());
        how.start = Drive().start;
        const KeyTimes quiet = KeyTimesAt(how, kKeys);
        const std::string where = busyProcessor ? ", a busy processor" : "";
        if (reading.reading.empty() || quiet.after.empty()) {
            Missing("keys while 1 000 000 files are read ahead" + where, "did not start");
            continue;
        }
        ReportWithNoise("worst key to screen, 1 000 000 being read" + where + " (" +
                            std::to_string(reading.reading.size()) + " keys)",
                        Worst(reading.reading), Worst(quiet.after), "ms", Target::Below(5));
        Report(
            "  the same with nothing being read (" + std::to_string(quiet.after.size()) + " keys)",
            Worst(quiet.after), "ms");
    }
}

// Enter on "Run ... now." to the stand-in's start, with the game directory read ahead or
// at once, beyond a bare posix_spawn of the same stand-in (median of fifteen).
void LargeLaunchFigures(const std::string& size, const std::string& start, const std::string& game,
                        bool waitForReadAhead) {
    const double spawn = BareSpawn(game + "/DOOM2", 15);
    std::vector<double> beyond;
    for (int i = 0; i < 9; ++i) {
        PtyChild child;
        std::string output;
        if (!AtMainMenu(child, output, {.start = start})) break;
        if (waitForReadAhead && !WaitForReadAhead(child.pid)) break;
        Drain(child.master, 20ms);
        ForgetStandIn();
        const auto sent = Clock::now();
        if (!Send(child, "\r") || !WaitForStandIn(5s)) break;
        beyond.push_back(StartedAfter(sent) - spawn);
        ReadUntil(child.master, output, kExitScreen, 5s);
        Stop(child);
    }
    Report("launch beyond a bare spawn, " + size +
               (waitForReadAhead ? ", read ahead" : ", at once (being read)"),
           beyond, "ms", Target::AtMost(2));
}

}  // namespace

void LargeDirectoryFigures() {
    const LargeDrive& large = Large();
    Heading("Game directories named as users' disks have them; " +
            std::to_string(large.millionFiles) + " files in the largest");
    StartUpFigures();
    MomentFigures("100 000 files", large.hundredThousand, large.hundredThousandGame, 60, 8);
    MomentFigures("1 000 000 files", large.million, large.millionGame, 500, 16);
    FourGamesFigures();
    MillionAtRestFigures();
    ReadAheadLatencyFigures();
    LargeLaunchFigures("1 000 files", large.thousand, large.thousandGame, true);
    LargeLaunchFigures("1 000 000 files", large.million, large.millionGame, true);
    LargeLaunchFigures("1 000 000 files", large.million, large.millionGame, false);
}

}  // namespace bench
