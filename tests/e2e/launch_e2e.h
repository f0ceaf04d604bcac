// A Doom II installation on a drive C of its own, Warpdeck run on it in tmux, and the steps
// of a launch that the end-to-end tests of games share: the game as a script, the run to
// the first item, the way the run ends and its status.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace e2e {

class LaunchE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        tree.MakeDir("c/START");
        tree.MakeDir("c/GAMES/DOOM2");
        tree.WriteFile("c/START/WARPDECK.CFG",
                       "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                       "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
    }

    // The game: a shell script of this body, DOOM2 in the game's directory.
    void WriteGame(const std::string& body) {
        const std::string path = tree.WriteFile("c/GAMES/DOOM2/DOOM2", "#!/bin/sh\n" + body);
        chmod(path.c_str(), 0755);
    }

    // Warpdeck in the start directory, with `environment` ("NAME=value ...") added and
    // env(1) given `envOptions` ("--block-signal=CHLD"); afterwards its status, and its
    // standard error in a file of its own.
    std::string Command(const std::string& environment = {},
                        const std::string& envOptions = {}) const {
        return "cd " + ShellQuote(tree.Host("c/START")) + " && env " + envOptions +
               " LANG=C.UTF-8 " + environment + " WARPDECK_DRIVE_C=" + ShellQuote(tree.Host("c")) +
               " " + ShellQuote(harness::WarpdeckBinary()) + " 2>" +
               ShellQuote(tree.Host("stderr")) +
               "; echo \"exit=$?\"; echo finished; exec sleep 600";
    }

    // Past the title screen to the main menu.
    static void ToTheMainMenu(TmuxSession& session) {
        ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
        session.SendText(" ");
        ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    }

    // To the main menu, then the first item.
    static void RunTheGame(TmuxSession& session) {
        ToTheMainMenu(session);
        session.SendKeys({"Enter"});
    }

    // Warpdeck's process: the one child of the pane's shell.
    static pid_t WarpdeckOf(const TmuxSession& session) {
        const std::vector<pid_t> children = ChildProcesses(session.PanePid());
        return children.size() == 1 ? children[0] : 0;
    }

    static void ExpectEnd(const TmuxSession& session, int status) {
        ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
        EXPECT_NE(session.Capture().find("exit=" + std::to_string(status)), std::string::npos)
            << session.Capture();
    }

    // A game that ended well: the exit screen, a key, status 0.
    static void ExpectGoodEnd(TmuxSession& session) {
        ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
        session.SendText("q");
        ExpectEnd(session, 0);
    }

    // A failed game: its line at the bottom, a key, status 3.
    static void ExpectFailedGame(TmuxSession& session, const std::string& line) {
        ASSERT_TRUE(session.WaitForText(line + " Press a key.")) << session.Capture();
        session.SendText("x");
        ExpectEnd(session, 3);
    }

    // Warpdeck ended by `sig` while the game ran: `game` (or what runs it) gone within three
    // seconds, the status, the line on standard error, and no PARMS.BAT left behind.
    void ExpectEndedBySignal(const TmuxSession& session, int sig, const char* name,
                             pid_t game) const {
        EXPECT_TRUE(WaitUntilGone(game, 3s)) << "the game outlived Warpdeck";
        ExpectEnd(session, 128 + sig);
        EXPECT_EQ(tree.ReadFile("stderr"),
                  "warpdeck: ended by " + std::string(name) + "; DOOM2 was stopped\n");
        EXPECT_FALSE(tree.Exists("c/GAMES/DOOM2/PARMS.BAT"));
        if (ProcessRunning(game)) kill(game, SIGKILL);
    }

    harness::TempTree tree;
};

}  // namespace e2e
