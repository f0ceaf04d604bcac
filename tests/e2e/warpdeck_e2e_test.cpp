// A first run of the real program in a terminal: no WARPDECK.CFG, the dialog filled for
// two games, the selection menu, the main menu, a launch of a stand-in game, the exit
// screen, and the terminal as it was; the options and difficulty menus as far as the game.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;

class WarpdeckE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        drive = tree.MakeDir("c");
        tree.MakeDir("c/START");
        records = tree.MakeDir("records");
        harness::MakeStandInGame(tree.MakeDir("c/GAMES/DOOM2"), "DOOM2", records);
        harness::MakeStandInGame(tree.MakeDir("c/GAMES/HERETIC"), "HERETIC", records);
    }

    // Drive C is the temporary tree; Warpdeck is started from C:\START, which is its home
    // when it holds a WARPDECK.CFG, and C:\XDG\WARPDECK otherwise. Standard error goes to
    // a file of its own.
    std::string PaneScript() const {
        return "cd " + e2e::ShellQuote(tree.Host("c/START")) + " && stty -g > ../../before; " +
               "env -u WARPDECK_HOME XDG_CONFIG_HOME=" + e2e::ShellQuote(tree.Host("c/xdg")) +
               " LANG=C.UTF-8 COLORTERM= WARPDECK_DRIVE_C=" + e2e::ShellQuote(drive) + " " +
               e2e::ShellQuote(harness::WarpdeckBinary()) + " 2> ../../stderr" +
               "; echo \"exit=$?\"; stty -g > ../../after; echo finished; exec sleep 600";
    }

    // The program in a terminal on a WARPDECK.CFG of these lines (ended by CR LF), past
    // its title screen (when it showed).
    std::unique_ptr<TmuxSession> StartPastTitle(const std::vector<std::string>& config) {
        std::string content;
        for (const std::string& line : config) content += line + "\r\n";
        tree.WriteFile("c/START/WARPDECK.CFG", content);
        auto session = std::make_unique<TmuxSession>(PaneScript());
        if (session->started() && session->WaitForText("to configure.")) {
            session->SendKeys({"Enter"});
        }
        return session;
    }

    // Doom II alone installed, its level prompt shown from the main menu, in `session`.
    void OpenDoomIILevelPrompt() {
        session = StartPastTitle({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "C",
                                  "GAMES\\DOOM2\\", "", "", "", ""});
        ASSERT_TRUE(session->started());
        ASSERT_TRUE(session->WaitForText("Run Doom II now.")) << session->Capture();
        session->SendKeys({"Down", "Enter"});
        ASSERT_TRUE(session->WaitForText("Please enter a number, or ENTER to exit:"))
            << session->Capture();
    }

    harness::TempTree tree;
    std::string drive;
    std::string records;
    std::unique_ptr<TmuxSession> session;
};

TEST_F(WarpdeckE2e, FirstRunConfiguresSelectsAndLaunches) {
    TmuxSession session(PaneScript());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("Press any key to run Warpdeck, or \"C\" to configure."))
        << session.Capture();

    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("DOOM.EXE is in.")) << session.Capture();
    session.SendKeys({"Enter"});  // no Doom
    ASSERT_TRUE(session.WaitForText("DOOM2.EXE is in.")) << session.Capture();
    session.SendText("c:\\games\\doom2");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("DOOM2.EXE is located at C:\\GAMES\\DOOM2"))
        << session.Capture();
    session.SendText("y");
    ASSERT_TRUE(session.WaitForText("HERETIC.EXE is in.")) << session.Capture();
    session.SendText("C:\\GAMES\\HERETIC\\");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Is this information correct?")) << session.Capture();
    session.SendText("y");
    ASSERT_TRUE(session.WaitForText("HEXEN.EXE is in.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("The configuration has been saved.")) << session.Capture();
    // Without a WARPDECK.CFG where it was started, Warpdeck keeps it in its own directory
    // under XDG_CONFIG_HOME, made for it and for the user alone.
    EXPECT_EQ(tree.ReadFile("c/xdg/warpdeck/WARPDECK.CFG"),
              "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\nGAMES\\DOOM2\\\r\n"
              "C\r\nGAMES\\HERETIC\\\r\n\r\n\r\n");
    EXPECT_FALSE(tree.Exists("c/START/WARPDECK.CFG"));
    struct stat home {};
    ASSERT_EQ(stat(tree.Host("c/xdg/warpdeck").c_str(), &home), 0);
    EXPECT_EQ(home.st_mode & 0777, 0700u);

    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Please select the game you would like to use."))
        << session.Capture();
    // Down, then a click on Doom II (row 10) as the terminal reports it.
    session.SendKeys({"Down"});
    session.SendBytes("\x1b[<0;6;10M");
    session.SendBytes("\x1b[<0;6;10m");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    EXPECT_NE(session.Capture().find("Please choose an option."), std::string::npos);

    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
    const harness::GameRecord game = harness::ReadGameRecord(records, "DOOM2");
    ASSERT_TRUE(game.ran);
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-SKILL", "3"}));
    EXPECT_EQ(game.stdinText, "TTY\n");  // no PWADs: the game has the terminal
    EXPECT_EQ(game.cwd, tree.Host("c/GAMES/DOOM2"));
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));

    session.SendText("q");
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    EXPECT_NE(session.Capture().find("exit=0"), std::string::npos) << session.Capture();
    EXPECT_EQ(tree.ReadFile("before"), tree.ReadFile("after"));
    EXPECT_EQ(session.Format("#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}"), "001");
}

TEST_F(WarpdeckE2e, AWarpChosenOnTheListReachesTheGame) {
    ASSERT_NO_FATAL_FAILURE(OpenDoomIILevelPrompt());
    TmuxSession& session = *this->session;
    EXPECT_EQ(session.Row(13).substr(0, 46), "11) \"O\" of Destruction             32) Grosse");
    session.SendText("7");
    ASSERT_TRUE(session.WaitFor([](const std::string& screen) {
        return screen.find("ENTER to exit: 7") != std::string::npos;
    })) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Warping to level 07.")) << session.Capture();

    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
    const harness::GameRecord game = harness::ReadGameRecord(records, "DOOM2");
    ASSERT_TRUE(game.ran);
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "07", "-SKILL", "3"}));

    session.SendText("q");
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    EXPECT_NE(session.Capture().find("exit=0"), std::string::npos) << session.Capture();
}

// A click on row 10, where the main menu's "Run Doom II now." stands, made while the level
// prompt reads keys: the menu that follows never acts on it.
TEST_F(WarpdeckE2e, AClickDuringTheLevelPromptDoesNotRunTheGameLater) {
    ASSERT_NO_FATAL_FAILURE(OpenDoomIILevelPrompt());
    TmuxSession& session = *this->session;
    session.SendBytes("\x1b[<0;6;10M\x1b[<0;6;10m");
    session.SendText("8");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Warping to level 08.")) << session.Capture();
    // A stale click, had it been kept, would act at the menu's first look at the mouse,
    // before the W typed after it, the warp line's hot key, clears the warp again.
    session.SendText("w");
    ASSERT_TRUE(session.WaitFor([](const std::string& screen) {
        return screen.find("Warping to level") == std::string::npos &&
               screen.find("Please choose an option.") != std::string::npos;
    })) << session.Capture();
    EXPECT_FALSE(harness::ReadGameRecord(records, "DOOM2").ran);
}

TEST_F(WarpdeckE2e, AFileErrorClearsTheScreenAndSaysWhyOnStandardError) {
    const auto started = StartPastTitle({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                         "GAMES\\GONE\\", "", "", "", "", "", ""});
    TmuxSession& session = *started;
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    EXPECT_NE(session.Capture().find("exit=1"), std::string::npos) << session.Capture();
    EXPECT_EQ(session.Capture().find("to configure."), std::string::npos) << session.Capture();
    const std::string message = tree.ReadFile("stderr");
    EXPECT_NE(message.find("C:\\GAMES\\GONE\\PARMS.BAT (" + drive + "/GAMES/GONE/PARMS.BAT)"),
              std::string::npos)
        << message;
    EXPECT_TRUE(
        message.ends_with("PARMS.BAT): path not found\nPress C at the title screen to set "
                          "the games up again.\n"))
        << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
    EXPECT_EQ(tree.ReadFile("before"), tree.ReadFile("after"));
}

TEST_F(WarpdeckE2e, OptionsAndDifficultyReachTheGame) {
    tree.WriteFile("c/START/WARPDECK.CFG",
                   "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                   "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
    TmuxSession session(PaneScript());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Other options.")) << session.Capture();

    for (int k = 0; k < 8; ++k) session.SendKeys({"Down"});
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Play Doom II without monsters.")) << session.Capture();
    // No monsters (row 11), then respawn (row 14): each shows its mark at once.
    session.SendKeys({"Down", "Enter", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("\u2593\u221a\u2593Make enemies respawn."))
        << session.Capture();
    EXPECT_EQ(session.Row(11).rfind("\u2593\u221a\u2593Play Doom II without monsters.", 0), 0u)
        << session.Capture();

    session.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("Please select difficulty level.")) << session.Capture();
    session.SendKeys({"Down", "Down", "Down", "Enter"});  // Ultra-Violence.
    ASSERT_TRUE(session.WaitForText("\u2593\u221a\u2593Ultra-Violence.")) << session.Capture();
    session.SendKeys({"Down", "Down", "Enter"});  // Return to options menu.
    ASSERT_TRUE(session.WaitForText("Make enemies faster and tougher.")) << session.Capture();
    session.SendKeys({"Escape"});
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();

    const harness::GameRecord game = harness::ReadGameRecord(records, "DOOM2");
    ASSERT_TRUE(game.ran);
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-NOMONSTERS",
                                                   "-RESPAWN", "-SKILL", "4"}));
    session.SendText("q");
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    EXPECT_NE(session.Capture().find("exit=0"), std::string::npos) << session.Capture();
}

}  // namespace
