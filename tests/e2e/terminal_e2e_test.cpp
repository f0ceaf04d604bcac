// The real program in a real terminal: tmux runs it in an 80 x 25 pane under a shell that
// records the terminal's mode before and after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;

// Whether the colours in force where `text` stands in an escaped capture are the
// terminal's defaults, following the SGR sequences before it.
bool DefaultColoursAt(const std::string& escaped, std::string_view text) {
    const size_t end = escaped.find(text);
    if (end == std::string::npos) return false;
    bool foreground = false;
    bool background = false;
    for (size_t at = escaped.find("\x1b["); at < end; at = escaped.find("\x1b[", at + 1)) {
        const size_t m = escaped.find('m', at);
        if (m == std::string::npos || m > end) break;
        std::istringstream codes(escaped.substr(at + 2, m - at - 2));
        std::string code;
        bool any = false;
        while (std::getline(codes, code, ';')) {
            any = true;
            const int n = code.empty() ? 0 : std::atoi(code.c_str());
            if (n == 0) foreground = background = false;
            if ((n >= 30 && n <= 38) || (n >= 90 && n <= 97)) foreground = true;
            if ((n >= 40 && n <= 48) || (n >= 100 && n <= 107)) background = true;
            if (n == 39) foreground = false;
            if (n == 49) background = false;
            if (n == 38 || n == 48) break;  // the rest are the colour's own numbers
        }
        if (!any) foreground = background = false;
    }
    return !foreground && !background;
}

std::string Repeat(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class TerminalE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        tree.MakeDir("c/START");
        const std::string records = tree.MakeDir("records");
        harness::MakeStandInGame(tree.MakeDir("c/GAMES/DOOM2"), "DOOM2", records);
        harness::MakeStandInGame(tree.MakeDir("c/GAMES/HERETIC"), "HERETIC", records);
        tree.WriteFile(
            "c/START/WARPDECK.CFG",
            "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\nGAMES\\DOOM2\\\r\n"
            "C\r\nGAMES\\HERETIC\\\r\n\r\n\r\n");
    }

    // The pane's shell: saves the terminal's mode, runs the program on a drive C of its
    // own, then prints its exit status and saves the mode again. `set -m` lets Ctrl+Z stop
    // the program (the status goes to a file) and `fg` resume it.
    std::string PaneScript() const {
        return "set -m; cd " + e2e::ShellQuote(tree.Host("c/START")) + " && stty -g > " +
               e2e::ShellQuote(tree.Host("before")) +
               "; env -u WARPDECK_HOME LANG=C.UTF-8 COLORTERM= " + "WARPDECK_DRIVE_C=" +
               e2e::ShellQuote(tree.Host("c")) + " " + e2e::ShellQuote(harness::WarpdeckBinary()) +
               "; s=$?; echo $s > " + e2e::ShellQuote(tree.Host("status")) + ";" +
               " if [ $s = 148 ]; then stty -g > " + e2e::ShellQuote(tree.Host("during")) +
               "; fg; s=$?; fi; echo \"exit=$s\"; stty -g > " +
               e2e::ShellQuote(tree.Host("after")) + "; echo finished; exec sleep 600";
    }

    // Terminal modes are restored and mouse reporting is off, the cursor shown.
    void ExpectRestored(const TmuxSession& session, const std::string& during) const {
        EXPECT_EQ(tree.ReadFile("before"), tree.ReadFile(during));
        EXPECT_FALSE(tree.ReadFile("before").empty());
        EXPECT_EQ(session.Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
        EXPECT_EQ(session.Format("#{cursor_flag}"), "1");
        EXPECT_TRUE(DefaultColoursAt(session.Capture(true), "exit=")) << session.Capture(true);
    }

    static bool TitleShown(const TmuxSession& session) {
        return session.WaitForText("Press any key to run Warpdeck");
    }
    static bool SelectionShown(const TmuxSession& session) {
        return session.WaitForText("Please select the game you would like to use.");
    }

    harness::TempTree tree;
};

TEST_F(TerminalE2e, DrawsDecodesKeysAndMouseAndEndsThroughTheExitScreen) {
    TmuxSession session(PaneScript());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(TitleShown(session)) << session.Capture();
    EXPECT_EQ(session.Format("#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}#{alternate_on}"),
              "1100");

    session.SendKeys({"Enter"});
    ASSERT_TRUE(SelectionShown(session)) << session.Capture();
    EXPECT_EQ(session.Row(3), Repeat("▓", 80));
    EXPECT_EQ(session.Row(23), Repeat("▓", 80));
    // The pointer, moved onto the background, is drawn as its cell with the colours
    // swapped: grey on black shows as black on grey, in 16 colours or, where the pane's TERM
    // says 256, through xterm's entries of black and the VGA grey.
    session.SendBytes("\x1b[<35;10;5M");
    EXPECT_TRUE(session.WaitFor([&](const std::string&) {
        const std::string shown = session.Capture(true);
        return shown.find("\x1b[30m\x1b[47m▓") != std::string::npos ||
               shown.find("\x1b[38;5;16m\x1b[48;5;248m▓") != std::string::npos;
    })) << session.Capture(true);

    // Down, then Enter: the second game.
    session.SendKeys({"Down"});
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("Run Heretic now.")) << session.Capture();
    // ESC with two games goes back to the selection; a click on row 10 picks Doom II.
    session.SendKeys({"Escape"});
    ASSERT_TRUE(SelectionShown(session)) << session.Capture();
    session.SendBytes("\x1b[<0;6;10M");
    session.SendBytes("\x1b[<0;6;10m");
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();

    // The exit item: nine Downs and Enter.
    for (int i = 0; i < 9; ++i) session.SendKeys({"Down"});
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
    session.SendKeys({"F12"});
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    EXPECT_NE(session.Capture().find("exit=0"), std::string::npos) << session.Capture();
    // No alternate screen: the last frame stays above the shell's output.
    EXPECT_NE(session.Capture().find("distribute Warpdeck!"), std::string::npos);
    ExpectRestored(session, "after");
}

struct WayOut {
    const char* name;
    const char* keys;  // tmux keys to send, or nothing to send `signal`
    int signal;
    const char* exitLine;  // what the shell prints, or nothing when the build decides
};

TEST_F(TerminalE2e, EveryWayOutRestoresTheTerminal) {
    const WayOut ways[] = {
        {"Ctrl+C", "C-c", 0, "exit=130"},
        {"SIGTERM", nullptr, SIGTERM, "exit=143"},
        {"SIGHUP", nullptr, SIGHUP, "exit=129"},
        {"SIGINT", nullptr, SIGINT, "exit=130"},
        {"SIGQUIT", nullptr, SIGQUIT, "exit=131"},
        {"SIGABRT", nullptr, SIGABRT, "exit=134"},
        // A sanitizer build reports the crash and exits in its own way.
        {"SIGSEGV", nullptr, SIGSEGV, nullptr},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        TmuxSession session(PaneScript());
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(TitleShown(session)) << session.Capture();
        if (way.keys != nullptr) {
            session.SendKeys({way.keys});
        } else {
            const std::vector<pid_t> program = e2e::ChildProcesses(session.PanePid());
            ASSERT_EQ(program.size(), 1u);
            kill(program[0], way.signal);
        }
        ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
        if (way.exitLine != nullptr) {
            EXPECT_NE(session.Capture().find(way.exitLine), std::string::npos) << session.Capture();
        }
        ExpectRestored(session, "after");
    }
}

TEST_F(TerminalE2e, CtrlZSuspendsCleanlyAndResumeRepaints) {
    TmuxSession session(PaneScript());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(TitleShown(session)) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(SelectionShown(session)) << session.Capture();

    session.SendKeys({"C-z"});
    // The shell sees it stop (128 + SIGTSTP) with the terminal in the shell's mode...
    // The pane's shell writes the status first and the mode after it: both are waited for.
    ASSERT_TRUE(session.WaitFor([&](const std::string&) {
        const std::string during = tree.ReadFile("during");
        return tree.ReadFile("status") == "148\n" && !during.empty() && during.back() == '\n';
    })) << session.Capture();
    EXPECT_EQ(tree.ReadFile("before"), tree.ReadFile("during"));
    // ...and `fg` resumes it: raw again, mouse on, and the whole screen drawn anew (the
    // suspend had moved the frame up a line to leave room for the shell).
    EXPECT_TRUE(session.WaitFor([&](const std::string&) {
        return session.Row(7).find("Please select the game") != std::string::npos &&
               session.Format("#{mouse_any_flag}#{cursor_flag}") == "10";
    })) << session.Capture();

    session.SendKeys({"Down"});
    session.SendKeys({"Enter"});
    EXPECT_TRUE(session.WaitForText("Run Heretic now.")) << session.Capture();
    session.SendKeys({"C-c"});
    ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
    ExpectRestored(session, "after");
}

TEST_F(TerminalE2e, SmallWindowShowsANoticeAndTheScreenComesBack) {
    TmuxSession session(PaneScript());
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(TitleShown(session)) << session.Capture();
    session.SendKeys({"Enter"});
    ASSERT_TRUE(SelectionShown(session)) << session.Capture();

    // A larger window: the screen is drawn anew from the top left corner.
    session.Resize(100, 30);
    EXPECT_TRUE(session.WaitFor([&](const std::string&) {
        return session.Row(3) == Repeat("▓", 80) && session.Row(23) == Repeat("▓", 80);
    })) << session.Capture();
    session.Resize(60, 20);
    EXPECT_TRUE(session.WaitFor([](const std::string& screen) {
        return screen.starts_with("Please make the window at least 80 x 25") &&
               screen.find("▓") == std::string::npos;
    })) << session.Capture();
    // Input is still taken meanwhile.
    session.SendKeys({"Down"});
    session.Resize(80, 25);
    EXPECT_TRUE(SelectionShown(session)) << session.Capture();
    EXPECT_EQ(session.Row(3), Repeat("▓", 80));
    session.SendKeys({"Enter"});
    EXPECT_TRUE(session.WaitForText("Run Heretic now.")) << session.Capture();
    session.SendKeys({"C-c"});
    EXPECT_TRUE(session.WaitForText("finished")) << session.Capture();
}

struct GameKindCase {
    const char* name;
    const char* script;  // the game's body; $R is where it may leave files
    bool typeWhileRunning;
};

// A game started from the main menu has the terminal in the mode the shell left; Warpdeck
// takes it back afterwards, whether the game read its input, never did, or ended at once.
TEST_F(TerminalE2e, AGameGetsTheTerminalInItsNormalModeAndWarpdeckGetsItBack) {
    const GameKindCase games[] = {
        {"reads the terminal's mode", "stty -g > \"$R/game-mode\"", false},
        {"never reads its input", "stty -g > \"$R/game-mode\"; sleep 1", true},
        {"ends at once", "exit 0", false},
    };
    for (const GameKindCase& game : games) {
        SCOPED_TRACE(game.name);
        const std::string records = tree.Host("records");
        std::remove((records + "/game-mode").c_str());
        const std::string program =
            tree.WriteFile("c/GAMES/DOOM2/DOOM2",
                           "#!/bin/sh\nR=" + e2e::ShellQuote(records) + "\n" + game.script + "\n");
        chmod(program.c_str(), 0755);
        TmuxSession session(PaneScript());
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(TitleShown(session)) << session.Capture();
        session.SendKeys({"Enter"});
        ASSERT_TRUE(SelectionShown(session)) << session.Capture();
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
        session.SendKeys({"Enter"});
        if (game.typeWhileRunning) {
            // Typed ahead while the game runs, it waits for the exit screen, which it ends.
            ASSERT_TRUE(session.WaitFor(
                [&](const std::string&) { return tree.Exists("records/game-mode"); }));
            session.SendText("x");
        } else {
            ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
            EXPECT_EQ(session.Format("#{mouse_any_flag}#{cursor_flag}"), "10");
            session.SendText("x");
        }
        ASSERT_TRUE(session.WaitForText("finished")) << session.Capture();
        EXPECT_NE(session.Capture().find("exit=0"), std::string::npos) << session.Capture();
        if (tree.Exists("records/game-mode")) {
            EXPECT_EQ(tree.ReadFile("records/game-mode"), tree.ReadFile("before"));
        }
        ExpectRestored(session, "after");
    }
}

}  // namespace
