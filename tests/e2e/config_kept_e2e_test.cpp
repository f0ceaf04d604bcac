// WARPDECK.CFG is never lost, in real runs: `--setup` killed at random moments while it
// writes the file, Ctrl+C in the dialog that C at the title opened, a signal while the
// dialog's answers are written. Each leaves the old file or the new one, whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/launch_e2e.h"
#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace {

using e2e::TmuxSession;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// A configuration naming Doom in C:\GAMES\DOOM, which --setup keeps as configured and to
// which it adds Doom II from the IWAD it finds.
const std::string kDoomOnly = Lines(
    {"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\", "", "", "", "", "", ""});

TEST(SetupKilled, AtAnyMomentItLeavesTheOldConfigurationOrTheNewOne) {
    harness::TempTree tree;
    // An IWAD an engine would start on: the lumps it needs, a byte each, and the map.
    std::string iwad = std::string("IWAD\5\0\0\0\x10\0\0\0", 12) + "xxxx";
    const char* lumps[] = {"PLAYPAL", "COLORMAP", "PNAMES", "TEXTURE1", "MAP01"};
    for (int k = 0; k < 5; ++k) {
        iwad += std::string{static_cast<char>(12 + k), 0, 0, 0, static_cast<char>(k < 4), 0, 0, 0};
        std::string name = lumps[k];
        name.resize(8, '\0');
        iwad += name;
    }
    tree.WriteFile("wads/doom2.wad", iwad);
    const std::string home = tree.MakeDir("home/.config/warpdeck");
    // Each write in the home waits a millisecond, so that a kill lands while the file is
    // written as often as not.
    const std::vector<std::string> environment = {
        "PATH=/usr/bin:/bin",
        "HOME=" + tree.Host("home"),
        "DOOMWADDIR=" + tree.Host("wads"),
        "XDG_DATA_DIRS=" + tree.Host("none"),
        "WARPDECK_PORT=/bin/true",
        std::string("LD_PRELOAD=") + WARPDECK_HOST_FAULTS,
        "ASAN_OPTIONS=verify_asan_link_order=0",
        "HOST_FAULTS_SLOW_WRITES=" + home,
    };
    const auto setup = [&](std::chrono::milliseconds limit) {
        tree.WriteFile("home/.config/warpdeck/WARPDECK.CFG", kDoomOnly);
        return harness::RunCommand({harness::WarpdeckBinary(), "--setup"}, tree.path(), environment,
                                   limit);
    };

    const auto begun = std::chrono::steady_clock::now();
    const harness::CommandResult whole = setup(20s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begun);
    ASSERT_EQ(whole.status, 0) << whole.output;
    const std::string written = tree.ReadFile("home/.config/warpdeck/WARPDECK.CFG");
    ASSERT_EQ(written, Lines({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\",
                              "W", "DOOM2\\", "", "", "", ""}));

    // Killed at a moment drawn from the whole run, by a fixed seed.
    std::mt19937 random(20240601);
    std::uniform_int_distribution<long> moment(0, took.count());
    int old = 0;
    int renewed = 0;
    std::vector<std::string> other;
    constexpr int kKills = 150;
    for (int i = 0; i < kKills; ++i) {
        setup(std::chrono::milliseconds(moment(random)));
        const std::string left = tree.Exists("home/.config/warpdeck/WARPDECK.CFG")
                                     ? tree.ReadFile("home/.config/warpdeck/WARPDECK.CFG")
                                     : "(none)";
        if (left == kDoomOnly) {
            ++old;
        } else if (left == written) {
            ++renewed;
        } else {
            other.push_back(left);
        }
    }
    std::cout << "--setup killed " << kKills << " times within " << took.count() << " ms: " << old
              << " old, " << renewed << " new, " << other.size() << " neither\n";
    EXPECT_TRUE(other.empty()) << other.size() << " cut or empty, first: " << other.front();
}

class ConfigKeptE2e : public e2e::LaunchE2e {
  protected:
    std::string Configuration() const { return tree.ReadFile("c/START/WARPDECK.CFG"); }
    std::vector<std::string> HomeNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree.Host("c/START")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Ctrl+C on the dialog's pages ends the run; the configuration is as it was, and the next
// start loads it. The pages named warpdeck --setup and what the file holds.
TEST_F(ConfigKeptE2e, CtrlCInTheDialogLeavesTheConfigurationAsItWas) {
    const std::string before = Configuration();
    {
        TmuxSession session(Command());
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
        session.SendText("c");
        ASSERT_TRUE(session.WaitForText("warpdeck --setup sets up installed games."))
            << session.Capture();
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText("WARPDECK.CFG has C:\\GAMES\\DOOM2; press F3 to type it."))
            << session.Capture();
        session.SendKeys({"C-c"});
        ExpectEnd(session, 130);
    }
    EXPECT_EQ(Configuration(), before);
    TmuxSession again(Command());
    ASSERT_TRUE(again.started());
    ToTheMainMenu(again);
}

// A signal while the dialog's answers are written, held at the moment before the new file
// takes the old one's place: the old one is there, whole. SIGTERM leaves nothing else.
TEST_F(ConfigKeptE2e, ASignalWhileTheAnswersAreWrittenLeavesTheOldFileWhole) {
    const std::string before = Configuration();
    for (const int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGKILL");
        fs::remove(tree.Host("paused"));
        TmuxSession session(Command(harness::WithHostFaults(
            "HOST_FAULTS_PAUSE=fsync HOST_FAULTS_MARK=" + e2e::ShellQuote(tree.Host("paused")))));
        ASSERT_TRUE(session.started());
        ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
        session.SendText("c");
        ASSERT_TRUE(session.WaitForText("DOOM.EXE is in.")) << session.Capture();
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText("DOOM2.EXE is in.")) << session.Capture();
        session.SendText("C:\\GAMES\\DOOM2\\NEW");
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText("Is this information correct?")) << session.Capture();
        session.SendText("y");
        session.SendKeys({"Enter"});
        ASSERT_TRUE(session.WaitForText("HEXEN.EXE is in.")) << session.Capture();
        session.SendKeys({"Enter"});
        ASSERT_TRUE(e2e::WaitUntil([&] { return tree.Exists("paused"); })) << session.Capture();
        kill(WarpdeckOf(session), sig);
        ExpectEnd(session, 128 + sig);
        EXPECT_EQ(Configuration(), before);
        if (sig == SIGTERM) {
            EXPECT_EQ(HomeNames(), (std::vector<std::string>{".warpdeck.lock", "WARPDECK.CFG"}));
        }
    }
}

}  // namespace
