// Launches that go wrong, in a real terminal: the game's directory gone, a game that fails
// after a page of output, one that checks for a terminal, one a signal ends, SIGTERM and
// SIGHUP to Warpdeck while a game runs, and keys typed while the window is too small. And
// the game as a job of its own: its process group holds the terminal's foreground, so
// Ctrl+C and Ctrl+Z typed while it runs are its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/launch_e2e.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

class FailedLaunchE2e : public e2e::LaunchE2e {};

TEST_F(FailedLaunchE2e, AGameDirectoryThatIsGoneEndsTheRunAndRunsNothing) {
    // A program of the game's name in the start directory must not run in its place.
    tree.WriteFile("c/START/DOOM2", "#!/bin/sh\ntouch RAN\n");
    chmod(tree.Host("c/START/DOOM2").c_str(), 0755);
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    std::filesystem::remove_all(tree.Host("c/GAMES/DOOM2"));
    session.SendKeys({"Enter"});
    ExpectEnd(session, 1);
    EXPECT_NE(tree.ReadFile("stderr").find("move C:\\START\\PARMS.BAT to C:\\GAMES\\DOOM2\\ ("),
              std::string::npos)
        << tree.ReadFile("stderr");
    EXPECT_NE(tree.ReadFile("stderr").find("): path not found"), std::string::npos);
    EXPECT_FALSE(tree.Exists("c/START/PARMS.BAT"));
    EXPECT_FALSE(tree.Exists("c/START/RAN"));
}

TEST_F(FailedLaunchE2e, AGameThatFailsAfterAPageOfOutputKeepsItsFatalLineInSight) {
    WriteGame(
        "i=1\nwhile [ $i -le 40 ]; do echo \"start-up line $i\"; i=$((i+1)); done\n"
        "echo 'W_GetNumForName: LCDEMO not found!' >&2\nexit 255\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ASSERT_TRUE(session.WaitForText("DOOM2 ended with status 255. Press a key."))
        << session.Capture();
    const std::string screen = session.Capture();
    EXPECT_NE(screen.find("start-up line 40\nW_GetNumForName: LCDEMO not found!\nDOOM2 ended"),
              std::string::npos)
        << screen;
    session.SendText("x");
    ExpectEnd(session, 3);
    const std::string stderrText = tree.ReadFile("stderr");
    EXPECT_NE(stderrText.find("warpdeck: DOOM2 ended with status 255; its last lines:\n"),
              std::string::npos)
        << stderrText;
    EXPECT_NE(stderrText.find("start-up line 40\nW_GetNumForName: LCDEMO not found!\n"),
              std::string::npos)
        << stderrText;
}

TEST_F(FailedLaunchE2e, TheGamesOutputIsATerminal) {
    WriteGame("if [ -t 1 ]; then echo 'output is a terminal'; else exit 9; fi\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ExpectGoodEnd(session);
}

TEST_F(FailedLaunchE2e, AGameEndedByASignalIsShownFailing) {
    WriteGame("echo 'about to crash'\nkill -SEGV $$\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ASSERT_TRUE(
        session.WaitForText("DOOM2 was ended by signal 11 (Segmentation fault). Press a key."))
        << session.Capture();
    EXPECT_NE(session.Capture().find("about to crash"), std::string::npos);
    session.SendText("x");
    ExpectEnd(session, 3);
}

// Warpdeck is not its group's leader here (the pane's shell is), so only a game in a group
// of its own takes what it started along when it is ended.
TEST_F(FailedLaunchE2e, SigtermOrSighupWhileAGameRunsLeavesNothingOfItBehind) {
    const struct {
        int signal;
        int status;
    } kEndings[] = {{SIGTERM, 143}, {SIGHUP, 129}};
    for (const auto& ending : kEndings) {
        SCOPED_TRACE(strsignal(ending.signal));
        const std::string pidFile = tree.Host("game.pid");
        std::filesystem::remove(pidFile);
        // A child that is not exec'd, as a wrapper or an emulator's helper would leave.
        WriteGame("sleep 300 &\necho $$ $! > " + e2e::ShellQuote(pidFile) + "\nwait\n");
        TmuxSession session(Command());
        ASSERT_TRUE(session.started());
        RunTheGame(session);
        pid_t game = 0;
        pid_t child = 0;
        e2e::WaitUntil(
            [&] {
                std::ifstream in(pidFile);
                if (!(in >> game >> child)) child = 0;
                return child > 0;
            },
            4s);
        ASSERT_GT(child, 0);
        const auto warpdeck = e2e::ChildProcesses(session.PanePid());
        ASSERT_EQ(warpdeck.size(), 1u);
        kill(warpdeck[0], ending.signal);
        e2e::WaitUntil([&] { return !e2e::ProcessRunning(game) && !e2e::ProcessRunning(child); },
                       3s);
        EXPECT_FALSE(e2e::ProcessRunning(game)) << "the game outlived Warpdeck";
        EXPECT_FALSE(e2e::ProcessRunning(child)) << "the game's child outlived Warpdeck";
        ExpectEnd(session, ending.status);
        if (e2e::ProcessRunning(child)) kill(child, SIGKILL);
    }
}

TEST_F(FailedLaunchE2e, TheGameLeadsItsOwnProcessGroupInTheTerminalsForeground) {
    // Fields 5, 7 and 8 of its stat: its process group, its controlling terminal and that
    // terminal's foreground group.
    WriteGame(
        "set -- $(cat /proc/$$/stat)\n"
        "[ \"$5\" = $$ ] && [ \"$7\" != 0 ] && [ \"$8\" = $$ ] || exit 7\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    // The key is read by Warpdeck, which a terminal stops unless its foreground came back.
    ExpectGoodEnd(session);
}

TEST_F(FailedLaunchE2e, CtrlCWhileAGameRunsEndsTheGameAndNotWarpdeck) {
    const std::string mark = tree.Host("interrupted");
    WriteGame("trap 'echo yes > " + e2e::ShellQuote(mark) +
              "; trap - INT; kill -INT $$' INT\n"
              "echo 'game running'\nwhile :; do sleep 0.1; done\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ASSERT_TRUE(session.WaitForText("game running")) << session.Capture();
    session.SendKeys({"C-c"});
    ExpectFailedGame(session, "DOOM2 was ended by signal 2 (Interrupt).");
    EXPECT_TRUE(tree.Exists("interrupted"));
}

TEST_F(FailedLaunchE2e, AGameStoppedByCtrlZGoesOn) {
    WriteGame("echo 'game running'\ni=0\nwhile [ $i -lt 10 ]; do sleep 0.1; i=$((i+1)); done\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ASSERT_TRUE(session.WaitForText("game running")) << session.Capture();
    session.SendKeys({"C-z"});
    ExpectGoodEnd(session);
}

TEST_F(FailedLaunchE2e, KeysTypedWhileTheWindowIsTooSmallWaitForTheScreen) {
    WriteGame("exit 0\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    session.Resize(60, 20);
    ASSERT_TRUE(session.WaitForText("Please make the window")) << session.Capture();
    // Down and Enter would open the warp list unseen. They come after a flood of pointer
    // moves, which fold into one, and of keys that do nothing here, more than are held as
    // keys: the rest are kept as they came, and decoded once the screen is back.
    const std::vector<pid_t> warpdeck = e2e::ChildProcesses(session.PanePid());
    ASSERT_EQ(warpdeck.size(), 1u);
    const uint64_t before = e2e::BytesRead(warpdeck[0]);
    const std::string move = "\x1b[<35;10;10M";
    std::string moves;
    for (int i = 0; i < 200; ++i) moves += move;
    for (int i = 0; i < 15; ++i) session.SendBytes(moves);
    for (int i = 0; i < 3; ++i) session.SendText(std::string(500, 'z'));
    session.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(e2e::WaitUntilRead(warpdeck[0], before, 3000 * move.size() + 1000))
        << session.Capture();
    // It holds 1 024 keys at most; what comes past them is read and kept as it came, so
    // nothing waits in the terminal and Ctrl+C would be seen.
    EXPECT_TRUE(e2e::WaitUntil([&] { return session.UnreadInput() == 0; }))
        << session.UnreadInput() << " bytes unread";
    EXPECT_NE(session.Capture().find("Please make the window"), std::string::npos);
    session.Resize(80, 25);
    ASSERT_TRUE(session.WaitForText("Please enter a number, or ENTER to exit:"))
        << session.Capture();
    session.SendKeys({"C-c"});
    ExpectEnd(session, 130);
}

// Ctrl+C in a window too small, with more held than there is room for as keys: the run
// ends at once, the window still too small.
TEST_F(FailedLaunchE2e, CtrlCEndsWarpdeckInASmallWindowWhateverIsHeld) {
    WriteGame("exit 0\n");
    TmuxSession session(Command());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    session.Resize(60, 20);
    ASSERT_TRUE(session.WaitForText("Please make the window")) << session.Capture();
    const pid_t warpdeck = WarpdeckOf(session);
    ASSERT_GT(warpdeck, 0);
    const uint64_t before = e2e::BytesRead(warpdeck);
    for (int i = 0; i < 3; ++i) session.SendText(std::string(500, 'z'));
    ASSERT_TRUE(e2e::WaitUntilRead(warpdeck, before, 1024)) << session.Capture();
    session.SendKeys({"C-c"});
    ExpectEnd(session, 130);
}

}  // namespace
