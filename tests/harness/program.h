// Whole runs of Warpdeck on the headless host, on a temporary drive C.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dispatcher.h"
#include "core/records.h"
#include "harness/harness.h"

namespace harness {

struct RunOutcome {
    bool ended = false;   // the program ended (exit screen or trap) rather than waiting
    int status = 0;       // its exit status when it ended
    std::string message;  // what it wrote to standard error
};

// A fresh drive C in a temporary tree, with Warpdeck started from C:\WARPDECK.
class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest();

    // The host path of a DOS path on drive C ("C:\GAMES\DOOM" or "GAMES\DOOM").
    std::string HostPath(std::string dosPath) const;
    // Creates the game directory and a stand-in program named `exeName` in it.
    void InstallGame(const std::string& dosDirectory, const std::string& exeName);
    // Writes WARPDECK.CFG in the start directory from lines ended by CR LF.
    void WriteConfig(const std::vector<std::string>& lines);
    // A valid configuration naming these directories ("" for a game not installed),
    // in the order Doom, Doom II, Heretic, Hexen.
    void WriteGames(const std::string& doom, const std::string& doom2, const std::string& heretic,
                    const std::string& hexen, bool ultimate = false);
    // Only this game installed, in `dosDirectory` ("C:\GAMES") with a stand-in for it, and
    // the records as game selection leaves them with the game chosen.
    void UseOneGame(GameKind kind, const std::string& dosDirectory);
    std::string ReadStartFile(const std::string& name) const;
    bool StartFileExists(const std::string& name) const;

    // Puts the headless host in its start state with drive C and the start directory.
    void StartHost(const Script& script = {}, const std::string& commandTail = "");
    // Runs the program from start-up.
    RunOutcome Run(const Script& script, const std::string& commandTail = "");
    // Runs the screens from `first` on, with the records as the test left them and the
    // error trap installed.
    RunOutcome RunFrom(ScreenId first, const Script& script, const std::string& commandTail = "");

    GameRecord Game(const std::string& exeName) const { return ReadGameRecord(records, exeName); }

    TempTree tree;
    std::string driveC;    // host root of drive C
    std::string startDir;  // host path of C:\WARPDECK
    std::string records;   // where stand-in games record their runs
};

}  // namespace harness
