// Whatever started Warpdeck, a game's run ends, in a real terminal: a parent that left
// SIGCHLD blocked, and an interactive shell that stops Warpdeck while its game runs and
// brings it back with fg.
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "e2e/launch_e2e.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;
using namespace std::chrono_literals;

class ParentE2e : public e2e::LaunchE2e {};

// A launcher that blocks SIGCHLD before its exec (Python's pthread_sigmask, say) leaves
// the mask to Warpdeck: the game's end is seen all the same.
TEST_F(ParentE2e, AParentsBlockedSigchldHangsNoGame) {
    WriteGame("echo 'game running'\nexit 0\n");
    TmuxSession session(Command({}, "--block-signal=CHLD"));
    ASSERT_TRUE(session.started());
    RunTheGame(session);
    ExpectGoodEnd(session);
}

// Stopped from outside while its game runs, then brought back to the foreground by the
// shell's fg: the terminal goes back to the game, which reads what is typed.
TEST_F(ParentE2e, AWarpdeckBroughtBackByFgGivesTheTerminalBackToItsGame) {
    WriteGame("echo $$ > " + e2e::ShellQuote(tree.Host("game.pid")) +
              "\necho 'game running'\n"
              "while read line; do echo \"got $line.\"; [ \"$line\" = end ] && exit 0; done\n");
    TmuxSession session(
        "cd " + e2e::ShellQuote(tree.Host("c/START")) +
        " && exec env LANG=C.UTF-8 WARPDECK_DRIVE_C=" + e2e::ShellQuote(tree.Host("c")) +
        " PS1='shell> ' bash --norc --noprofile -i");
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.WaitForText("shell>")) << session.Capture();
    session.SendText(e2e::ShellQuote(harness::WarpdeckBinary()) + " 2>" +
                     e2e::ShellQuote(tree.Host("stderr")));
    session.SendKeys({"Enter"});
    RunTheGame(session);
    ASSERT_TRUE(session.WaitForText("game running")) << session.Capture();
    const pid_t warpdeck = WarpdeckOf(session);
    ASSERT_GT(warpdeck, 0);

    const pid_t game = std::stoi(tree.ReadFile("game.pid"));

    kill(warpdeck, SIGTSTP);
    ASSERT_TRUE(session.WaitFor([](const std::string& screen) {
        const size_t stopped = screen.find("Stopped");
        return stopped != std::string::npos && screen.find("shell>", stopped) != std::string::npos;
    })) << session.Capture();
    // The game, left in its read of the terminal, takes the first byte typed and is stopped
    // at its next read, as a job in the background is: blanks until then, which fg allows.
    ASSERT_TRUE(e2e::WaitUntil([&] {
        session.SendText(" ");
        return e2e::WaitUntil([&] { return e2e::ProcessState(game) == 'T'; }, 100ms);
    })) << session.Capture();
    session.SendText("fg");
    session.SendKeys({"Enter"});
    session.SendText("abc");
    session.SendKeys({"Enter"});
    EXPECT_TRUE(session.WaitForText("abc.")) << session.Capture();
    session.SendText("end");
    session.SendKeys({"Enter"});
    ASSERT_TRUE(session.WaitForText("distribute Warpdeck!")) << session.Capture();
    session.SendText("q");
    EXPECT_TRUE(e2e::WaitUntilGone(warpdeck, 5s)) << session.Capture();
}

}  // namespace
