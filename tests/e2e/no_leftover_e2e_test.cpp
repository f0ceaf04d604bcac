// Nothing of a run is left behind, whatever ends it, in a real terminal: a signal in the
// moment PARMS.BAT is moved into the game's directory, or while a parameter file is
// written whole; a kill -9 while a game runs.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/launch_e2e.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class NoLeftoverE2e : public e2e::LaunchE2e {
  protected:
    // Warpdeck with a pause at `pause` (see the host faults library), marked in "paused".
    std::string PausedCommand(const std::string& pause) const {
        return Command(harness::WithHostFaults("HOST_FAULTS_PAUSE=" + pause + " HOST_FAULTS_MARK=" +
                                               e2e::ShellQuote(tree.Host("paused"))));
    }

    // SIGTERM to Warpdeck once it has come to its pause; its end, with no program stopped.
    void EndInThePause(const TmuxSession& session) const {
        ASSERT_TRUE(e2e::WaitUntil([&] { return tree.Exists("paused"); })) << session.Capture();
        kill(WarpdeckOf(session), SIGTERM);
        ExpectEnd(session, 128 + SIGTERM);
        EXPECT_EQ(tree.ReadFile("stderr"), "warpdeck: ended by SIGTERM\n");
    }

    std::vector<std::string> Names(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree.Host(relative)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Moved into the game's directory, the batch is the run's until the game has ended: a
// signal right after the move removes it there, and nothing is left in the home either.
TEST_F(NoLeftoverE2e, ASignalAsPARMSBATIsMovedLeavesItNowhere) {
    WriteGame("echo 'game running'\n");
    TmuxSession session(PausedCommand("rename:PARMS.BAT"));
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    EndInThePause(session);
    EXPECT_EQ(Names("c/GAMES/DOOM2"), std::vector<std::string>{"DOOM2"});
    const std::vector<std::string> home = {".warpdeck.lock", "WARPDECK.CFG"};
    EXPECT_EQ(Names("c/START"), home);
}

// A parameter file is written into a hidden temporary file beside it: a signal before that
// takes the file's place removes it.
TEST_F(NoLeftoverE2e, ASignalWhileAParameterFileIsWrittenLeavesNoTemporaryFile) {
    WriteGame("exit 0\n");
    TmuxSession session(PausedCommand("fsync"));
    ASSERT_TRUE(session.started());
    ToTheMainMenu(session);
    session.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("Return to main menu.")) << session.Capture();
    session.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("the alternate parameter file you wish")) << session.Capture();
    session.SendText("setup");
    session.SendKeys({"Enter"});
    EndInThePause(session);
    EXPECT_EQ(Names("c/GAMES/DOOM2"), std::vector<std::string>{"DOOM2"});
}

// Killed outright while a DOS game runs: the emulator goes with Warpdeck, and what the run
// kept in the temporary directory is removed by the next start.
TEST_F(NoLeftoverE2e, AWarpdeckKilledOutrightLeavesNothingPastTheNextStart) {
    tree.WriteFile("c/GAMES/DOOM2/DOOM2.EXE", "MZ");
    const std::string pidFile = e2e::ShellQuote(tree.Host("dosbox.pid"));
    const std::string dosbox =
        tree.WriteFile("bin/dosbox", "#!/bin/sh\n[ \"$1\" = -printconf ] && exit 0\necho $$ > " +
                                         pidFile + "\necho 'dosbox running'\nexec sleep 1012\n");
    chmod(dosbox.c_str(), 0755);
    const std::string tmp = tree.MakeDir("tmp");
    const std::string command =
        Command("TMPDIR=" + e2e::ShellQuote(tmp) + " WARPDECK_DOSBOX=" + e2e::ShellQuote(dosbox));
    TmuxSession session(command);
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ASSERT_TRUE(session.WaitForText("dosbox running")) << session.Capture();
    const pid_t emulator = std::stoi(tree.ReadFile("dosbox.pid"));
    kill(WarpdeckOf(session), SIGKILL);
    ExpectEnd(session, 128 + SIGKILL);
    EXPECT_TRUE(e2e::WaitUntilGone(emulator, 3s)) << "the emulator outlived Warpdeck";
    EXPECT_FALSE(fs::is_empty(tmp));

    TmuxSession next(command);
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(next.WaitForText("to configure.")) << next.Capture();
    EXPECT_TRUE(fs::is_empty(tmp));
    if (e2e::ProcessRunning(emulator)) kill(emulator, SIGKILL);
}

}  // namespace
