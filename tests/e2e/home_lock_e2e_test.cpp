// Two Warpdecks on one home, in real terminals: the second (the home reached by another
// path) ends at once with status 1 and names the first, whose game runs on with its
// PARMS.BAT and ends well; with the first one gone, however it went, the home is free
// again. The same on a file system without locks. Two homes that share a game directory:
// the second leaves the first's PARMS.BAT alone and runs no game there meanwhile.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;

class HomeLockE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        home = tree.MakeDir("c/START");
        tree.WriteFile("c/START/WARPDECK.CFG",
                       "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                       "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
        // A game that runs until the test lets it end.
        const std::string game =
            tree.WriteFile("c/GAMES/DOOM2/DOOM2", "#!/bin/sh\necho 'game running'\nwhile [ ! -e " +
                                                      e2e::ShellQuote(tree.Host("release")) +
                                                      " ]; do sleep 0.05; done\n");
        chmod(game.c_str(), 0755);
    }

    // Warpdeck on the home, with its standard error in `stderrName` and its status after
    // it: started in the home as from a DOS install (its WARPDECK.CFG makes it the home),
    // or from elsewhere with WARPDECK_HOME set to `variable`; `environment` added.
    std::string Command(const std::string& stderrName, const std::string& variable = "",
                        const std::string& environment = "") const {
        const std::string where = variable.empty()
                                      ? "cd " + e2e::ShellQuote(home) + " && env -u WARPDECK_HOME"
                                      : "cd " + e2e::ShellQuote(tree.path()) +
                                            " && env WARPDECK_HOME=" + e2e::ShellQuote(variable);
        return where + " " + environment +
               " LANG=C.UTF-8 WARPDECK_DRIVE_C=" + e2e::ShellQuote(tree.Host("c")) + " " +
               e2e::ShellQuote(WARPDECK_BINARY) + " 2>" + e2e::ShellQuote(tree.Host(stderrName)) +
               "; echo \"exit=$?\"; echo finished; exec sleep 600";
    }

    // The first Warpdeck, with its game running.
    void StartFirstWithItsGame(TmuxSession& first) {
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(first.WaitForText("to configure.")) << first.Capture();
        first.SendText(" ");
        ASSERT_TRUE(first.WaitForText("Run Doom II now.")) << first.Capture();
        first.SendKeys({"Enter"});
        ASSERT_TRUE(first.WaitForText("game running")) << first.Capture();
    }

    static bool Ended(const TmuxSession& session, int status) {
        return session.WaitForText("finished") &&
               session.Capture().find("exit=" + std::to_string(status)) != std::string::npos;
    }

    harness::TempTree tree;
    std::string home;
};

TEST_F(HomeLockE2e, ASecondWarpdeckOnAHomeInUseEndsAtOnceAndTakesNothing) {
    TmuxSession first(Command("stderr1"));
    StartFirstWithItsGame(first);
    const std::string batch = tree.ReadFile("c/GAMES/DOOM2/PARMS.BAT");
    ASSERT_FALSE(batch.empty());
    const std::vector<pid_t> warpdeck = e2e::ChildProcesses(first.PanePid());
    ASSERT_EQ(warpdeck.size(), 1u);

    // The same home by another path: through a link, named by the variable.
    const std::string link = tree.Host("link-to-start");
    ASSERT_EQ(symlink(home.c_str(), link.c_str()), 0);
    TmuxSession second(Command("stderr2", link));
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(Ended(second, 1)) << second.Capture();
    EXPECT_EQ(tree.ReadFile("stderr2"), "warpdeck: another Warpdeck (pid " +
                                            std::to_string(warpdeck[0]) + ") is using " + home +
                                            "\n");
    // Its screen was never touched: the shell's lines are all there is.
    EXPECT_EQ(second.Capture().find("Warpdeck"), std::string::npos) << second.Capture();
    // Nor does a setup write the WARPDECK.CFG the first one is using.
    const std::string config = tree.ReadFile("c/START/WARPDECK.CFG");
    const harness::CommandResult setup =
        harness::RunCommand({WARPDECK_BINARY, "--setup"}, tree.path(),
                            {"WARPDECK_HOME=" + home, "WARPDECK_DRIVE_C=" + tree.Host("c"),
                             "HOME=" + tree.Host("user"), "PATH=/usr/bin:/bin"});
    EXPECT_EQ(setup.status, 1);
    EXPECT_EQ(setup.output, "warpdeck: another Warpdeck (pid " + std::to_string(warpdeck[0]) +
                                ") is using " + home + "\n");
    EXPECT_EQ(tree.ReadFile("c/START/WARPDECK.CFG"), config);
    EXPECT_EQ(tree.ReadFile("c/GAMES/DOOM2/PARMS.BAT"), batch);

    tree.WriteFile("release", "");
    ASSERT_TRUE(first.WaitForText("distribute Warpdeck!")) << first.Capture();
    first.SendText("q");
    EXPECT_TRUE(Ended(first, 0)) << first.Capture();
    EXPECT_EQ(tree.ReadFile("stderr1"), "");
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));
}

TEST_F(HomeLockE2e, AHomeIsFreeOnceItsWarpdeckIsGoneHoweverItWent) {
    TmuxSession first(Command("stderr1"));
    StartFirstWithItsGame(first);
    const std::vector<pid_t> warpdeck = e2e::ChildProcesses(first.PanePid());
    ASSERT_EQ(warpdeck.size(), 1u);
    kill(warpdeck[0], SIGKILL);
    ASSERT_TRUE(Ended(first, 137)) << first.Capture();
    tree.WriteFile("release", "");  // the game it left behind ends too

    TmuxSession second(Command("stderr2"));
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(second.WaitForText("to configure.")) << second.Capture();
}

// Where locks do not work at all, the process id in the lock file stands in: a second
// start on the home ends at once while the first Warpdeck lives, and the home is free
// once it has gone.
TEST_F(HomeLockE2e, WithoutLocksALivingWarpdecksIdKeepsItsHome) {
    const std::string noLocks = harness::WithHostFaults("HOST_FAULTS_NO_LOCKS=1");
    TmuxSession first(Command("stderr1", "", noLocks));
    StartFirstWithItsGame(first);
    const std::vector<pid_t> warpdeck = e2e::ChildProcesses(first.PanePid());
    ASSERT_EQ(warpdeck.size(), 1u);
    const harness::CommandResult setup = harness::RunCommand(
        {"/usr/bin/env", "-S", noLocks, WARPDECK_BINARY, "--setup"}, tree.path(),
        {"WARPDECK_HOME=" + home, "WARPDECK_DRIVE_C=" + tree.Host("c"), "HOME=" + tree.Host("user"),
         "PATH=/usr/bin:/bin"});
    EXPECT_EQ(setup.status, 1);
    EXPECT_EQ(setup.output, "warpdeck: another Warpdeck (pid " + std::to_string(warpdeck[0]) +
                                ") is using " + home + "\n");

    tree.WriteFile("release", "");
    ASSERT_TRUE(first.WaitForText("distribute Warpdeck!")) << first.Capture();
    first.SendText("q");
    EXPECT_TRUE(Ended(first, 0)) << first.Capture();
    TmuxSession second(Command("stderr2", "", noLocks));
    ASSERT_TRUE(second.started());
    EXPECT_TRUE(second.WaitForText("to configure.")) << second.Capture();
}

// Two homes configured with the same game directory: the second's start leaves the
// PARMS.BAT of the first's running game where it is, and its own launch there says why it
// cannot be; the first's game ends well.
TEST_F(HomeLockE2e, TwoHomesSharingAGameDirectoryLeaveEachOthersBatchAlone) {
    TmuxSession first(Command("stderr1"));
    StartFirstWithItsGame(first);
    const std::string batch = tree.ReadFile("c/GAMES/DOOM2/PARMS.BAT");
    const std::string other = tree.MakeDir("c/OTHER");
    tree.WriteFile("c/OTHER/WARPDECK.CFG", tree.ReadFile("c/START/WARPDECK.CFG"));
    TmuxSession second(Command("stderr2", other));
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.WaitForText("to configure.")) << second.Capture();
    second.SendText(" ");
    ASSERT_TRUE(second.WaitForText("Run Doom II now.")) << second.Capture();
    EXPECT_EQ(tree.ReadFile("c/GAMES/DOOM2/PARMS.BAT"), batch);
    second.SendKeys({"Enter"});
    ASSERT_TRUE(Ended(second, 1)) << second.Capture();
    EXPECT_EQ(tree.ReadFile("stderr2"),
              "warpdeck: move C:\\OTHER\\PARMS.BAT to C:\\GAMES\\DOOM2\\ (" +
                  tree.Host("c/GAMES/DOOM2") + "): another Warpdeck is running a game there\n");
    EXPECT_EQ(tree.ReadFile("c/GAMES/DOOM2/PARMS.BAT"), batch);
    EXPECT_FALSE(tree.Exists("c/OTHER/PARMS.BAT"));

    tree.WriteFile("release", "");
    ASSERT_TRUE(first.WaitForText("distribute Warpdeck!")) << first.Capture();
    first.SendText("q");
    EXPECT_TRUE(Ended(first, 0)) << first.Capture();
    EXPECT_EQ(tree.ReadFile("stderr1"), "");
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));
}

}  // namespace
