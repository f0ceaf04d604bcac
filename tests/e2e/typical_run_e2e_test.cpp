// The typical run of a user, in a real terminal: configure Doom II, warp to level 7, add a
// PWAD, record a demo and run the game; the game gets every choice in the command line's
// order, its answer on standard input and its own directory; then the exit screen.
#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;

TEST(TypicalRunE2e, ConfigureWarpPwadDemoAndRun) {
    if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    harness::TempTree tree;
    const std::string drive = tree.MakeDir("c");
    tree.MakeDir("c/START");
    const std::string records = tree.MakeDir("records");
    harness::MakeStandInGame(tree.MakeDir("c/GAMES/DOOM2"), "DOOM2", records);
    tree.WriteFile("c/GAMES/DOOM2/MYWAD.WAD", "PWAD");

    // WARPDECK_HOME names the directory for the configuration.
    TmuxSession session("cd " + e2e::ShellQuote(tree.Host("records")) +
                        " && env WARPDECK_HOME=" + e2e::ShellQuote(tree.Host("c/START")) +
                        " LANG=C.UTF-8 WARPDECK_DRIVE_C=" + e2e::ShellQuote(drive) + " " +
                        e2e::ShellQuote(harness::WarpdeckBinary()) +
                        "; echo \"exit=$?\"; echo finished; exec sleep 600");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("DOOM.EXE is in.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("DOOM2.EXE is in.")) << session.Capture();
    session.SendText("C:\\GAMES\\DOOM2");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Is this information correct?")) << session.Capture();
    session.SendText("y");
    ASSERT_TRUE(session.WaitForText("HERETIC.EXE is in.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("HEXEN.EXE is in.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("The configuration has been saved.")) << session.Capture();
    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();

    // Warp to a level: 7.
    session.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("Please enter a number, or ENTER to exit:"))
        << session.Capture();
    session.SendText("7");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Warping to level 07.")) << session.Capture();

    // Choose an external PWAD file: the list is empty, so the prompt comes at once.
    session.SendKeys({"Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("/D to search for *.WAD, or ENTER to exit."))
        << session.Capture();
    session.SendText("mywad");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Please select an option.")) << session.Capture();
    ASSERT_TRUE(session.WaitForText("MYWAD.WAD")) << session.Capture();
    session.SendKeys({"Down", "Down", "Enter"});  // Return to main menu.
    ASSERT_TRUE(session.WaitForText("Please choose an option.")) << session.Capture();

    // Record a demo.
    session.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("Please enter the filename of the demo to record"))
        << session.Capture();
    session.SendText("demo1");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("cording DEMO1.LMP")) << session.Capture();

    session.SendKeys({"Enter"});  // Run Doom II now.
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
    const harness::GameRecord game = harness::ReadGameRecord(records, "DOOM2");
    ASSERT_TRUE(game.ran);
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "07", "-FILE", "MYWAD.WAD",
                                                   "-RECORD", "DEMO1", "-SKILL", "3"}));
    EXPECT_EQ(game.stdinText, "ECHO is off.\r\n");
    EXPECT_EQ(game.cwd, tree.Host("c/GAMES/DOOM2"));
    EXPECT_TRUE(tree.Exists("c/START/WARPDECK.CFG"));
    EXPECT_FALSE(tree.Exists("records/WARPDECK.CFG"));

    session.SendText("q");
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    EXPECT_NE(session.Capture().find("exit=0"), std::string::npos) << session.Capture();
}

}  // namespace
