// The three commands from nothing, as a new user on Debian types them once chocolate-doom
// and freedoom are installed: `warpdeck --setup`, then `warpdeck`, and Enter on "Run Doom
// II now." starts Chocolate Doom on Freedoom. The real binary in a terminal, a home of
// the test, no Warpdeck variable at all, the engine headless; its arguments are read from
// its process while it runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::ShellQuote;
using namespace std::chrono_literals;

const std::string kEngine = "/usr/games/chocolate-doom";
const std::string kIwads = "/usr/share/games/doom";

TEST(SetupE2e, SetupThenWarpdeckThenRunStartsChocolateDoomOnFreedoom) {
    if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (access(kEngine.c_str(), X_OK) != 0 || access((kIwads + "/freedoom2.wad").c_str(), R_OK)) {
        GTEST_SKIP() << "chocolate-doom or freedoom is not installed";
    }
    const harness::TempTree tree;
    const std::string home = tree.MakeDir("home");
    // No sound to prepare and no ENDOOM screen waiting for a key, as a user would have set.
    tree.WriteFile("home/.local/share/chocolate-doom/default.cfg",
                   "snd_sfxdevice 0\nsnd_musicdevice 0\n");
    tree.WriteFile("home/.local/share/chocolate-doom/chocolate-doom.cfg", "show_endoom 0\n");
    const std::string user =
        "env -i TERM=\"$TERM\" LANG=C.UTF-8 PATH=/usr/bin:/bin HOME=" + ShellQuote(home) +
        " XDG_CONFIG_HOME=" + ShellQuote(home + "/.config") +
        " XDG_DATA_HOME=" + ShellQuote(home + "/.local/share") +
        " DOOMWADDIR=" + ShellQuote(tree.MakeDir("wads")) +
        " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    const std::string warpdeck = ShellQuote(harness::WarpdeckBinary());
    e2e::TmuxSession session("cd " + ShellQuote(home) + " && " + user + warpdeck + " --setup > " +
                             ShellQuote(tree.Host("setup.txt")) + " && " + user + warpdeck +
                             "; echo finished; exec sleep 600");
    ASSERT_TRUE(session.started());

    ASSERT_TRUE(session.WaitForText("to configure.")) << session.Capture();
    const std::string setup = tree.ReadFile("setup.txt");
    const std::string data = home + "/.local/share/warpdeck";
    EXPECT_NE(setup.find("Doom II: W:\\DOOM2 with " + kIwads + "/"), std::string::npos) << setup;
    EXPECT_NE(setup.find(", run by " + kEngine + "\n"), std::string::npos) << setup;
    session.SendText(" ");
    ASSERT_TRUE(session.WaitForText("Please select the game you would like to use."))
        << session.Capture();
    session.SendKeys({"Down", "Enter"});
    ASSERT_TRUE(session.WaitForText("Run Doom II now.")) << session.Capture();
    session.SendKeys({"Enter"});

    pid_t engine = 0;
    e2e::WaitUntil(
        [&] { return (engine = e2e::FindProcessRunning(session.PanePid(), kEngine)) != 0; }, 15s);
    ASSERT_NE(engine, 0) << "the engine did not start\n" << session.Capture();
    const std::vector<std::string> args = e2e::CommandLineOf(engine);
    std::error_code error;
    const std::string proc = "/proc/" + std::to_string(engine);
    const auto cwd = std::filesystem::read_symlink(proc + "/cwd", error);
    // Doom II's own IWAD under the game's IWAD name, else Freedoom's under its own.
    const bool own = std::filesystem::is_symlink(data + "/DOOM2/DOOM2.WAD", error);
    const std::string link = own ? "DOOM2.WAD" : "FREEDOM2.WAD";
    const std::string iwad = std::filesystem::read_symlink(data + "/DOOM2/" + link, error).string();
    // It plays on that IWAD: it holds it open.
    const auto opened = [&] {
        for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", error)) {
            if (std::filesystem::read_symlink(fd.path(), error).string() == iwad) return true;
        }
        return false;
    };
    bool playing = false;
    e2e::WaitUntil([&] { return (playing = opened()) || !e2e::ProcessRunning(engine); }, 15s);
    kill(engine, SIGKILL);
    EXPECT_TRUE(playing) << "the engine never opened " << iwad;

    // Freedoom's savegames and demos in a folder of its own.
    EXPECT_EQ(args,
              own ? (std::vector<std::string>{kEngine, "-iwad", "DOOM2.WAD", "-savedir", ".",
                                              "-DEVPARM", "-WARP", "01", "-SKILL", "3"})
                  : (std::vector<std::string>{kEngine, "-savedir", "FREEDOM2", "-DEVPARM", "-WARP",
                                              "01", "-IWAD", "FREEDOM2.WAD", "-SKILL", "3"}));
    EXPECT_EQ(cwd, data + "/DOOM2");
    // The IWAD it was given is the one setup found and said.
    EXPECT_NE(setup.find("Doom II: W:\\DOOM2 with " + iwad + ", run by"), std::string::npos)
        << setup;
    if (access((kIwads + "/doom2.wad").c_str(), R_OK) != 0) {
        EXPECT_EQ(iwad, kIwads + "/freedoom2.wad");
    }
}

}  // namespace
