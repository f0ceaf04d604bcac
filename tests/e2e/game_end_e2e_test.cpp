// A game's end is its process's end, in a real terminal: a game that closes or redirects
// its output is still waited for, with SIGTERM, SIGHUP and Ctrl+Z served meanwhile; what a
// game leaves running is ended soon after it; a quiet game costs Warpdeck no wake-up; a
// terminal that goes away takes the game and Warpdeck with it; a signal leaves no
// temporary file; a recording cut short is a failed game.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/launch_e2e.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

class GameEndE2e : public e2e::LaunchE2e {
  protected:
    // Where the game writes the process number it names, quoted for its script.
    std::string PidFile() const { return e2e::ShellQuote(tree.Host("game.pid")); }

    // The process number the game wrote, once it has; 0 when it never does.
    pid_t GamePid() const {
        pid_t pid = 0;
        const bool written = e2e::WaitUntil([&] {
            std::ifstream in(tree.Host("game.pid"));
            return in >> pid && pid > 0;
        });
        return written ? pid : 0;
    }

    // Runs the game, which says "game running" once it has written its process number;
    // that number, 0 when it never comes.
    pid_t RunGameUntilRunning(TmuxSession& session) const {
        RunTheGame(session);
        if (!session.WaitForText("game running")) return 0;
        return GamePid();
    }

    // Waits until `pid` runs `command` (the game's exec has happened).
    static bool WaitUntilRunning(pid_t pid, const std::string& command) {
        return e2e::WaitUntil([&] {
            std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
            std::string comm;
            return std::getline(in, comm) && comm == command;
        });
    }
};

TEST_F(GameEndE2e, AGameWithItsOutputClosedOrElsewhereIsWaitedForWithSignalsAndCtrlZServed) {
    const struct {
        const char* name;
        const char* redirect;
    } outputs[] = {{"closed", "exec >&- 2>&-"}, {"redirected", "exec >game.log 2>&1"}};
    enum class Way { Sigterm, Sighup, CtrlZThenCtrlC };
    for (const auto& output : outputs) {
        for (const Way way : {Way::Sigterm, Way::Sighup, Way::CtrlZThenCtrlC}) {
            SCOPED_TRACE(std::string(output.name) + " " + std::to_string(static_cast<int>(way)));
            std::filesystem::remove(tree.Host("game.pid"));
            std::filesystem::remove(tree.Host("continued"));
            std::filesystem::remove(tree.Host("redirected"));
            WriteGame("echo $$ > " + PidFile() + "\necho 'game running'\n" + output.redirect +
                      "\necho yes > " + e2e::ShellQuote(tree.Host("redirected")) +
                      "\ntrap 'echo yes > " + e2e::ShellQuote(tree.Host("continued")) +
                      "' CONT\nwhile :; do sleep 0.1; done\n");
            TmuxSession session(Command());
            ASSERT_TRUE(session.started());
            const pid_t game = RunGameUntilRunning(session);
            ASSERT_GT(game, 0) << session.Capture();
            // Its output is no longer the terminal Warpdeck reads.
            ASSERT_TRUE(session.WaitFor([&](const std::string&) {
                return tree.Exists("redirected");
            })) << session.Capture();
            const pid_t warpdeck = WarpdeckOf(session);
            ASSERT_GT(warpdeck, 0);
            if (way == Way::CtrlZThenCtrlC) {
                session.SendKeys({"C-z"});
                // Stopped and continued at once: its trap runs, and Ctrl+C is its own.
                EXPECT_TRUE(session.WaitFor(
                    [&](const std::string&) { return tree.Exists("continued"); }, 3s));
                session.SendKeys({"C-c"});
                ExpectFailedGame(session, "DOOM2 was ended by signal 2 (Interrupt).");
                EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));
            } else {
                const bool term = way == Way::Sigterm;
                kill(warpdeck, term ? SIGTERM : SIGHUP);
                ExpectEndedBySignal(session, term ? SIGTERM : SIGHUP, term ? "SIGTERM" : "SIGHUP",
                                    game);
            }
            if (e2e::ProcessRunning(game)) kill(game, SIGKILL);
        }
    }
}

// Once the game has ended, what it started and left is shown for a moment and ended:
// SIGHUP, and SIGKILL two seconds later for one that ignores SIGHUP, in the game's group
// or in any other it went to.
TEST_F(GameEndE2e, WhatAGameLeavesRunningIsEndedSoonAfterIt) {
    const struct {
        const char* name;
        const char* child;
    } children[] = {
        {"writing", "(while :; do echo tick; sleep 0.1; done) &"},
        {"quiet", "(exec sleep 1001) &"},
        {"deaf to SIGHUP", "(trap '' HUP; exec sleep 1002) &"},
        {"in a group of its own", "set -m\nsleep 1006 &"},
        {"in a session of its own", "setsid sleep 1007 &"},
        {"in a session of its own, deaf", "setsid sh -c \"trap '' HUP; exec sleep 1008\" &"},
    };
    for (const auto& c : children) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(tree.Host("game.pid"));
        WriteGame(std::string(c.child) + "\necho $! > " + PidFile() + "\nexit 0\n");
        TmuxSession session(Command());
        ASSERT_TRUE(session.started());
        RunTheGame(session);
        const pid_t child = GamePid();
        ASSERT_GT(child, 0);
        // SIGKILL comes two seconds after SIGHUP for one that ignores it; the rest of the
        // wait is room for a loaded machine.
        EXPECT_TRUE(e2e::WaitUntilGone(child, 5s)) << "the game's child outlived it";
        ExpectGoodEnd(session);
        if (e2e::ProcessRunning(child)) kill(child, SIGKILL);
    }
}

// A child the game left that ends at its SIGHUP is gone at once: the exit screen comes
// as soon as its output has paused, not after the two seconds given to a group.
TEST_F(GameEndE2e, AQuietChildThatEndsAtOnceKeepsNoOneWaiting) {
    WriteGame("(exec sleep 1009) &\necho $! > " + PidFile() + "\nexit 0\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    ToTheMainMenu(session);
    const auto start = std::chrono::steady_clock::now();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    const pid_t child = GamePid();
    EXPECT_FALSE(e2e::ProcessRunning(child));
    session.SendText("q");
    ExpectEnd(session, 0);
    if (e2e::ProcessRunning(child)) kill(child, SIGKILL);
}

// While a game runs and writes nothing, Warpdeck sleeps: no timer wakes it, whether the
// game's output is still open or closed.
TEST_F(GameEndE2e, AQuietGameCostsWarpdeckNoWakeUp) {
    for (const char* redirect : {"", "exec >&- 2>&-"}) {
        SCOPED_TRACE(redirect);
        std::filesystem::remove(tree.Host("game.pid"));
        WriteGame("echo $$ > " + PidFile() + "\necho 'game running'\n" + redirect +
                  "\nexec sleep 3\n");
        TmuxSession session(Command());
        ASSERT_TRUE(session.started());
        const pid_t game = RunGameUntilRunning(session);
        ASSERT_TRUE(WaitUntilRunning(game, "sleep")) << session.Capture();
        const pid_t warpdeck = WarpdeckOf(session);
        ASSERT_GT(warpdeck, 0);
        const uint64_t before = e2e::VoluntarySwitches(warpdeck);
        std::this_thread::sleep_for(1s);
        EXPECT_LE(e2e::VoluntarySwitches(warpdeck) - before, 1u);
        ExpectGoodEnd(session);
    }
}

// The terminal closed while a game that ignores SIGHUP runs: Warpdeck sees its terminal
// go, and the game and Warpdeck end within three seconds.
TEST_F(GameEndE2e, ALostTerminalEndsTheGameAndWarpdeck) {
    WriteGame("trap '' HUP\necho $$ > " + PidFile() + "\necho 'game running'\nexec sleep 1003\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    const pid_t game = RunGameUntilRunning(session);
    ASSERT_GT(game, 0) << session.Capture();
    const pid_t warpdeck = WarpdeckOf(session);
    ASSERT_GT(warpdeck, 0);
    session.KillServer();
    EXPECT_TRUE(e2e::WaitUntilGone(game, 3s)) << "the game outlived its terminal";
    EXPECT_TRUE(e2e::WaitUntilGone(warpdeck, 3s)) << "Warpdeck outlived its terminal";
    EXPECT_EQ(tree.ReadFile("stderr"), "warpdeck: lost its terminal; DOOM2 was stopped\n");
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));
    if (e2e::ProcessRunning(game)) kill(game, SIGKILL);
    if (e2e::ProcessRunning(warpdeck)) kill(warpdeck, SIGKILL);
}

// SIGTERM while a DOS game runs through DOSBox (a stand-in here): DOSBox ends, and its
// directory in the temporary directory goes with PARMS.BAT.
TEST_F(GameEndE2e, SigtermDuringADosGameLeavesNoTemporaryFile) {
    tree.WriteFile("c/GAMES/DOOM2/DOOM2.EXE", "MZ");
    const std::string dosbox =
        tree.WriteFile("bin/dosbox", "#!/bin/sh\n[ \"$1\" = -printconf ] && exit 0\necho $$ > " +
                                         PidFile() + "\necho 'dosbox running'\nexec sleep 1004\n");
    chmod(dosbox.c_str(), 0755);
    const std::string tmp = tree.MakeDir("tmp");
    TmuxSession session(
        Command("TMPDIR=" + e2e::ShellQuote(tmp) + " WARPDECK_DOSBOX=" + e2e::ShellQuote(dosbox)));
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ASSERT_TRUE(session.WaitForText("dosbox running")) << session.Capture();
    const pid_t emulator = GamePid();
    ASSERT_GT(emulator, 0);
    ASSERT_FALSE(std::filesystem::is_empty(tmp));
    kill(WarpdeckOf(session), SIGTERM);
    ExpectEndedBySignal(session, SIGTERM, "SIGTERM", emulator);
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

// A recording chosen on the menus: a demo the game finished (its end marker 0x80) ends
// well although the engines exit with a failing status; one cut short with a failing
// status is a failed game, its last line and the partial demo left as they are.
TEST_F(GameEndE2e, ARecordingCutShortIsAFailedGame) {
    const struct {
        const char* name;
        const char* body;
        const char* demo;
        bool endedWell;
    } cases[] = {
        {"finished", "printf 'demo\\200' > demo1.lmp\necho 'Demo DEMO1.lmp recorded'\nexit 255\n",
         "demo\x80", true},
        {"cut short", "printf 'dem' > demo1.lmp\necho 'I_Error: out of memory'\nexit 1\n", "dem",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(tree.Host("c/GAMES/DOOM2/demo1.lmp"));
        WriteGame(c.body);
        TmuxSession session(Command());
        ASSERT_TRUE(session.started());
        ToTheMainMenu(session);
        session.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
        ASSERT_TRUE(session.WaitForText("Please enter the filename of the demo to record"))
            << session.Capture();
        session.SendText("demo1");
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText("cording DEMO1.LMP")) << session.Capture();
        session.SendKeys({"Enter"});
        if (c.endedWell) {
            ExpectGoodEnd(session);
        } else {
            ASSERT_TRUE(session.WaitForText("I_Error: out of memory\nDOOM2 ended with status 1."))
                << session.Capture();
            ExpectFailedGame(session, "DOOM2 ended with status 1.");
        }
        EXPECT_EQ(tree.ReadFile("c/GAMES/DOOM2/demo1.lmp"), c.demo);
    }
}

}  // namespace
