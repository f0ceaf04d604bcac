// Warpdeck in real terminal emulators on an X server of the test's own, given keys and the
// mouse through the X server: xterm, rxvt-unicode (whose moves name the last button and
// whose Alt+arrows come as ESC and the arrow), and GNU screen in xterm (which holds a lone
// ESC until the next key). Each is skipped, saying why, where it is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/terminal_window.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::ShellQuote;
using e2e::TerminalEmulator;
using e2e::TerminalWindow;

const TerminalEmulator kTerminals[] = {
    {"Xterm", "xterm", {"-geometry", "{COLUMNS}x{ROWS}"}, false},
    {"RxvtUnicode", "urxvt", {"-geometry", "{COLUMNS}x{ROWS}"}, false},
    {"GnuScreenInXterm", "xterm", {"-geometry", "{COLUMNS}x{ROWS}"}, true},
};

// The replies of a terminal that answers DECRQM when mouse reporting is off and the cursor
// shown.
const std::string kModesRestored =
    "\x1b[?1000;2$y\x1b[?1002;2$y\x1b[?1003;2$y\x1b[?1006;2$y\x1b[?25;1$y";

class TerminalEmulatorE2e : public ::testing::TestWithParam<TerminalEmulator> {
  protected:
    void SetUp() override {
        if (!e2e::XDisplayAvailable()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!e2e::TerminalEmulatorAvailable(GetParam())) {
            GTEST_SKIP() << GetParam().program << (GetParam().insideScreen ? " or screen" : "")
                         << " is not installed";
        }
        tree.MakeDir("c/START");
        records = tree.MakeDir("records");
        harness::MakeStandInGame(tree.MakeDir("c/GAMES/DOOM2"), "DOOM2", records);
        tree.WriteFile("c/START/WARPDECK.CFG",
                       "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                       "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
    }

    // Warpdeck on drive C, then its status, the terminal's mode before and after, and what
    // the terminal answers about its modes (DECRQM) once Warpdeck has ended.
    std::string Command() const {
        auto file = [&](const char* name) { return ShellQuote(tree.Host(name)); };
        return "stty -g > " + file("before") + "; cd " + ShellQuote(tree.Host("c/START")) +
               " && LANG=C.UTF-8 WARPDECK_DRIVE_C=" + ShellQuote(tree.Host("c")) +
               " WARPDECK_HOME=" + ShellQuote(tree.Host("c/START")) + " " +
               ShellQuote(harness::WarpdeckBinary()) + "; echo $? > " + file("status.new") +
               "; stty -g > " + file("after") + "; saved=$(stty -g); stty raw -echo min 0 time 5;" +
               " printf '\\033[?1000$p\\033[?1002$p\\033[?1003$p\\033[?1006$p\\033[?25$p';" +
               " cat > " + file("modes") + "; stty \"$saved\"; mv " + file("status.new") + " " +
               file("status") + "; exec sleep 600";
    }

    // Does `act` and waits until Warpdeck has read at least `bytes` more and waits again.
    bool Act(bool done, uint64_t before, uint64_t bytes) const {
        return done && e2e::WaitUntilRead(warpdeck, before, bytes);
    }
    // A key of `bytes` at least; with `redraws`, until Warpdeck has also written to the
    // terminal: a lone ESC is the Esc key only after a moment with nothing after it.
    bool Key(const std::string& key, uint64_t bytes = 1, bool redraws = false) const {
        const uint64_t before = e2e::BytesRead(warpdeck);
        const uint64_t written = BytesWritten(warpdeck);
        return Act(window->Key(key), before, bytes) && (!redraws || e2e::WaitUntil([&] {
                   return BytesWritten(warpdeck) > written && e2e::ProcessState(warpdeck) == 'S';
               }));
    }
    // The bytes process `pid` has written so far (wchar of /proc/PID/io).
    static uint64_t BytesWritten(pid_t pid) {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        for (std::string line; std::getline(io, line);) {
            if (line.rfind("wchar:", 0) == 0) return std::stoull(line.substr(6));
        }
        return 0;
    }
    // A click of `button` on a cell: the pointer moves there first, then a press and a
    // release, at least 12 bytes in either form of report.
    bool Click(int row, int column, int button) const {
        uint64_t before = e2e::BytesRead(warpdeck);
        if (!Act(window->MoveTo(row, column), before, 1)) return false;
        before = e2e::BytesRead(warpdeck);
        return Act(window->Click(row, column, button), before, 12);
    }

    bool Start() {
        display = std::make_unique<e2e::XDisplay>();
        if (!display->started()) return false;
        window = std::make_unique<TerminalWindow>(*display, GetParam(), Command(),
                                                  std::vector<std::string>{});
        if (!window->shown()) return false;
        const bool found = e2e::WaitUntil([&] {
            warpdeck = e2e::FindProcessRunning(window->pid(), harness::WarpdeckBinary());
            return warpdeck != 0 && e2e::ProcessState(warpdeck) == 'S';
        });
        return found;
    }

    bool Ended() const {
        return e2e::WaitUntil([&] { return tree.Exists("status"); });
    }

    harness::TempTree tree;
    std::string records;
    std::unique_ptr<e2e::XDisplay> display;
    std::unique_ptr<TerminalWindow> window;
    pid_t warpdeck = 0;
};

// Through the menus with the mouse and keys as a user goes: a click on a menu item, a tick
// in Other options, a move and a click on "Return to main menu." (in rxvt-unicode a move
// after a click names that button: a move must not act as a press), a right click, Esc and
// a letter after it (GNU screen sends them glued), Alt+Down and Alt+Up (rxvt-unicode: ESC
// and the arrow), a right press whose release never comes while keys go on, Enter on the
// game, and a key at the exit screen. The game gets what the ticks say, and the terminal is
// as it was.
TEST_P(TerminalEmulatorE2e, MouseAndKeysThroughTheMenusAndOut) {
    ASSERT_TRUE(Start()) << "the terminal or Warpdeck did not start";
    ASSERT_TRUE(Key("Return"));     // the title screen: on to the main menu
    ASSERT_TRUE(Click(18, 10, 1));  // "Other options."
    ASSERT_TRUE(Click(11, 10, 1));  // "Play Doom II without monsters." ticked
    ASSERT_TRUE(Click(19, 10, 1));  // "Return to main menu."
    ASSERT_TRUE(Click(18, 10, 3));  // "Other options." by the right button
    // Back to the main menu. GNU screen holds the ESC until the next key comes, and sends
    // the two together.
    if (GetParam().insideScreen) {
        ASSERT_TRUE(window->Key("Escape"));
    } else {
        ASSERT_TRUE(Key("Escape", 1, true));
    }
    ASSERT_TRUE(Key("w"));            // no warp to go back to: nothing
    ASSERT_TRUE(Key("alt+Down", 3));  // the highlight to "Warp to a level."
    ASSERT_TRUE(Key("alt+Up", 3));    // and back
    ASSERT_TRUE(window->MoveTo(12, 10));
    const uint64_t before = e2e::BytesRead(warpdeck);
    ASSERT_TRUE(Act(window->PressButton(12, 10, 3), before, 6));  // "Clear all settings."
    ASSERT_TRUE(Key("Down", 3));
    ASSERT_TRUE(Key("Up", 3));
    ASSERT_TRUE(window->Key("Return"));  // "Run Doom II now."
    ASSERT_TRUE(e2e::WaitUntil([&] { return harness::ReadGameRecord(records, "DOOM2").ran; }));
    EXPECT_EQ(harness::ReadGameRecord(records, "DOOM2").args,
              (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-NOMONSTERS", "-SKILL", "3"}));
    // The exit screen ends at a key (typed while the game may still run, it waits for it).
    ASSERT_TRUE(window->Key("space"));
    ASSERT_TRUE(Ended());
    window->ReleaseButton(3);
    EXPECT_EQ(tree.ReadFile("status"), "0\n");
    EXPECT_EQ(tree.ReadFile("after"), tree.ReadFile("before"));
    // GNU screen answers no DECRQM.
    if (!GetParam().insideScreen) {
        EXPECT_EQ(tree.ReadFile("modes"), kModesRestored);
    }
}

INSTANTIATE_TEST_SUITE_P(, TerminalEmulatorE2e, ::testing::ValuesIn(kTerminals),
                         [](const ::testing::TestParamInfo<TerminalEmulator>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
