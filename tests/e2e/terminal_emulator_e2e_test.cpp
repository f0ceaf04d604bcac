// Warpdeck in real terminal emulators on an X server of the test's own, given keys and the
// mouse through the X server: xterm, rxvt-unicode (whose moves name the last button and
// whose Alt+arrows come as ESC and the arrow), and GNU screen in xterm (which holds a lone
// ESC until the next key). Each is skipped, saying why, where it is not installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "e2e/terminal_window.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using namespace std::chrono_literals;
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

// Doom II on a drive C of its own, with a stand-in for the game, and Warpdeck run on it in a
// terminal window: the steps that wait until Warpdeck has taken each key and click in.
class WarpdeckInAWindow {
  protected:
    void MakeDrive() {
        tree.MakeDir("c/START");
        records = tree.MakeDir("records");
        harness::MakeStandInGame(tree.MakeDir("c/GAMES/DOOM2"), "DOOM2", records);
        tree.WriteFile("c/START/WARPDECK.CFG",
                       "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n\r\n\r\nC\r\n"
                       "GAMES\\DOOM2\\\r\n\r\n\r\n\r\n\r\n");
    }
    std::vector<std::string> DriveEnvironment() const {
        return {"LANG=C.UTF-8", "WARPDECK_DRIVE_C=" + tree.Host("c"),
                "WARPDECK_HOME=" + tree.Host("c/START")};
    }

    // Warpdeck on drive C, then its status, the terminal's mode before and after, and what
    // the terminal answers about its modes (DECRQM) once Warpdeck has ended.
    std::string Command() const {
        auto file = [&](const char* name) { return ShellQuote(tree.Host(name)); };
        std::string environment;
        for (const std::string& entry : DriveEnvironment()) environment += ShellQuote(entry) + " ";
        return "stty -g > " + file("before") + "; cd " + ShellQuote(tree.Host("c/START")) +
               " && env " + environment + ShellQuote(harness::WarpdeckBinary()) + "; echo $? > " +
               file("status.new") + "; stty -g > " + file("after") +
               "; saved=$(stty -g); stty raw -echo min 0 time 5;" +
               " printf '\\033[?1000$p\\033[?1002$p\\033[?1003$p\\033[?1006$p\\033[?25$p';" +
               " cat > " + file("modes") + "; stty \"$saved\"; mv " + file("status.new") + " " +
               file("status") + "; exec sleep 600";
    }

    // Runs `argv` in a window and waits for Warpdeck to wait for input.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               int columns = 80, int rows = 25) {
        display = std::make_unique<e2e::XDisplay>();
        if (!display->started()) return false;
        window = std::make_unique<TerminalWindow>(*display, argv, environment, columns, rows);
        if (!window->shown()) return false;
        return e2e::WaitUntil([&] {
            warpdeck = e2e::FindProcessRunning(window->pid(), harness::WarpdeckBinary());
            return warpdeck != 0 && e2e::ProcessState(warpdeck) == 'S';
        });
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
    // A click of `button` on a cell: the pointer moves there first, then a press and a
    // release, at least 12 bytes in either form of report.
    bool Click(int row, int column, int button) const {
        uint64_t before = e2e::BytesRead(warpdeck);
        if (!Act(window->MoveTo(row, column), before, 1)) return false;
        before = e2e::BytesRead(warpdeck);
        return Act(window->Click(row, column, button), before, 12);
    }
    // The bytes process `pid` has written so far (wchar of /proc/PID/io).
    static uint64_t BytesWritten(pid_t pid) {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        for (std::string line; std::getline(io, line);) {
            if (line.rfind("wchar:", 0) == 0) return std::stoull(line.substr(6));
        }
        return 0;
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

class TerminalEmulatorE2e : public ::testing::TestWithParam<TerminalEmulator>,
                            public WarpdeckInAWindow {
  protected:
    void SetUp() override {
        if (!e2e::XDisplayAvailable()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        if (!e2e::TerminalEmulatorAvailable(GetParam())) {
            GTEST_SKIP() << GetParam().program << (GetParam().insideScreen ? " or screen" : "")
                         << " is not installed";
        }
        MakeDrive();
    }
    bool Start() {
        return WarpdeckInAWindow::Start(e2e::TerminalCommand(GetParam(), Command()), {});
    }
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

const TerminalEmulator kXterm = kTerminals[0];

// xterm's window and the desktop's launcher: what Warpdeck wrote to the window comes from
// xterm's own log of it.
class XtermWindowE2e : public ::testing::Test, public WarpdeckInAWindow {
  protected:
    void SetUp() override {
        if (!e2e::TerminalEmulatorAvailable(kXterm)) {
            GTEST_SKIP() << "Xvfb, xdotool or xterm is not installed";
        }
        MakeDrive();
    }

    // xterm's options that log what the window is sent to `log`.
    std::vector<std::string> Logged() const { return {"-l", "-lf", tree.Host("window.log")}; }
    std::string Shown() const {
        return tree.Exists("window.log") ? tree.ReadFile("window.log") : "";
    }

    // The size of the terminal Warpdeck runs in, rows and columns.
    std::pair<int, int> WindowSize() const {
        const int fd = open(("/proc/" + std::to_string(warpdeck) + "/fd/0").c_str(),
                            O_RDONLY | O_NOCTTY | O_CLOEXEC);
        winsize size{};
        if (fd >= 0) {
            ioctl(fd, TIOCGWINSZ, &size);
            close(fd);
        }
        return {size.ws_row, size.ws_col};
    }

    // From the title screen through Esc on the main menu to the exit screen, and out.
    void Leave() {
        ASSERT_TRUE(Key("Return"));
        ASSERT_TRUE(Key("Escape", 1, true));
        ASSERT_TRUE(window->Key("space"));
    }
};

// A window of 80 x 24 is asked for 80 x 25; where xterm allows the request, it grows and the
// screen shows with no notice; where it does not (its default), the notice shows. A larger
// window is asked nothing and keeps its size.
TEST_F(XtermWindowE2e, ASmallWindowIsAskedToGrowAndALargerOneIsLeftAlone) {
    const std::string notice = "Please make the window at least 80 x 25";
    std::vector<std::string> options = Logged();
    options.insert(options.end(), {"-xrm", "XTerm*allowWindowOps: true"});
    ASSERT_TRUE(Start(e2e::TerminalCommand(kXterm, Command(), 80, 24, options), {}));
    EXPECT_TRUE(e2e::WaitUntil([&] { return WindowSize() == std::pair{25, 80}; }));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Shown().find("to configure.") != std::string::npos; }));
    EXPECT_EQ(Shown().find(notice), std::string::npos);
    EXPECT_NE(Shown().find("\x1b[8;25;80t"), std::string::npos);
    Leave();
    ASSERT_TRUE(Ended());

    std::remove(tree.Host("status").c_str());
    std::remove(tree.Host("window.log").c_str());
    ASSERT_TRUE(Start(e2e::TerminalCommand(kXterm, Command(), 80, 24, Logged()), {}));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Shown().find(notice) != std::string::npos; }));
    EXPECT_EQ(WindowSize(), (std::pair{24, 80}));

    std::remove(tree.Host("window.log").c_str());
    options = Logged();
    options.insert(options.end(), {"-xrm", "XTerm*allowWindowOps: true"});
    ASSERT_TRUE(Start(e2e::TerminalCommand(kXterm, Command(), 100, 30, options), {}, 100, 30));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Shown().find("to configure.") != std::string::npos; }));
    EXPECT_FALSE(std::regex_search(Shown(), std::regex("\x1b\\[8;[0-9]+;[0-9]+t")));
    EXPECT_EQ(WindowSize(), (std::pair{30, 100}));
    Leave();
    ASSERT_TRUE(Ended());
}

// The desktop's games menu runs warpdeck-window, which opens xterm at 80 x 25 (TERMINAL
// names it here): the screen shows with no notice and a normal end closes the window. A
// refusal to start (another Warpdeck holds the home) stays in the window until a key.
TEST_F(XtermWindowE2e, TheDesktopsLauncherOpensAtTheScreensSizeAndKeepsARefusalReadable) {
    const std::string launcher =
        std::filesystem::path(harness::WarpdeckBinary()).parent_path() / "warpdeck-window";
    ASSERT_EQ(access(launcher.c_str(), X_OK), 0) << launcher;
    // xterm's log, through resources, as the launcher gives it no options of ours.
    tree.WriteFile("resources",
                   "XTerm*logging: true\nXTerm*logFile: " + tree.Host("window.log") + "\n");
    std::vector<std::string> environment = DriveEnvironment();
    environment.insert(environment.end(),
                       {"TERMINAL=xterm", "XENVIRONMENT=" + tree.Host("resources")});

    ASSERT_TRUE(Start({launcher}, environment));
    EXPECT_EQ(WindowSize(), (std::pair{25, 80}));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Shown().find("to configure.") != std::string::npos; }));
    EXPECT_EQ(Shown().find("Please make the window"), std::string::npos);
    Leave();
    EXPECT_TRUE(e2e::WaitUntilGone(window->pid(), 10s)) << "the window stays open";

    // Another Warpdeck's lock on the home.
    std::remove(tree.Host("window.log").c_str());
    const std::string lockPath = tree.Host("c/START/.warpdeck.lock");
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const std::string pid = std::to_string(getpid()) + "\n";
    ASSERT_EQ(write(lock, pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
    display = std::make_unique<e2e::XDisplay>();
    window =
        std::make_unique<TerminalWindow>(*display, std::vector<std::string>{launcher}, environment);
    ASSERT_TRUE(window->shown());
    EXPECT_TRUE(e2e::WaitUntil([&] {
        const std::string shown = Shown();
        return shown.find("another Warpdeck (pid " + std::to_string(getpid())) !=
                   std::string::npos &&
               shown.find("Press a key to close this window.") != std::string::npos;
    })) << Shown();
    // It waits for that key, reading the terminal.
    const pid_t reader = e2e::FindProcessRunning(window->pid(), "/usr/bin/dd");
    ASSERT_NE(reader, 0);
    EXPECT_TRUE(e2e::WaitUntil([&] { return e2e::ProcessState(reader) == 'S'; }));
    EXPECT_TRUE(window->Running());
    ASSERT_TRUE(window->Key("space"));
    EXPECT_TRUE(e2e::WaitUntilGone(window->pid(), 10s));
    close(lock);
}

}  // namespace
