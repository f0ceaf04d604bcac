// A disk as a Debian user with the commercial games has it, stood in for by Freedoom's
// IWADs under the games' names (doom2.wad, tnt.wad, plutonia.wad beside Freedoom's own, and
// a shareware doom1.wad made of Freedoom's first with only its first episode): `warpdeck
// --setup` names every IWAD, and on Warpdeck's screen the IWAD and the engine are chosen,
// kept for the next start, and reach the engine's command line as the real binary runs
// the real engines in a terminal, headless.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/under_test.h"

namespace {

using e2e::ShellQuote;
using namespace std::chrono_literals;
using Args = std::vector<std::string>;

const std::string kIwads = "/usr/share/games/doom";
const std::string kChocolate = "/usr/games/chocolate-doom";
const std::string kCrispy = "/usr/games/crispy-doom";

std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

uint32_t Int32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Freedoom's first IWAD with its maps past the first episode renamed out of the way, as
// the shareware IWAD has only the first.
std::string SharewareOf(std::string wad) {
    const uint32_t count = Int32At(wad, 4);
    const uint32_t directory = Int32At(wad, 8);
    for (uint32_t k = 0; k < count; ++k) {
        char* name = wad.data() + directory + 16 * k + 8;
        if (name[0] == 'E' && name[1] >= '2' && name[1] <= '4' && name[2] == 'M') name[0] = 'X';
    }
    return wad;
}

class IwadChoiceE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!e2e::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        for (const std::string& needed :
             {kChocolate, kCrispy, kIwads + "/freedoom1.wad", kIwads + "/freedoom2.wad"}) {
            if (access(needed.c_str(), R_OK) != 0) GTEST_SKIP() << needed << " is not installed";
        }
        home = tree.MakeDir("home");
        wads = tree.MakeDir("wads");
        for (const char* name : {"doom2.wad", "tnt.wad", "plutonia.wad"}) {
            std::filesystem::create_symlink(kIwads + "/freedoom2.wad", wads + "/" + name);
        }
        tree.WriteFile("wads/doom1.wad", SharewareOf(ReadHostFile(kIwads + "/freedoom1.wad")));
        // No sound to prepare and no ENDOOM screen waiting for a key.
        for (const char* engine : {"chocolate-doom", "crispy-doom"}) {
            tree.WriteFile(std::string("home/.local/share/") + engine + "/default.cfg",
                           "snd_sfxdevice 0\nsnd_musicdevice 0\n");
            tree.WriteFile(std::string("home/.local/share/") + engine + "/" + engine + ".cfg",
                           "show_endoom 0\n");
        }
    }

    // The engine `executable` started below the pane: its arguments and directory, then
    // it is ended, and Warpdeck's screen about it left with a key.
    Args EngineRun(const std::string& executable, std::string& cwd) {
        pid_t engine = 0;
        e2e::WaitUntil(
            [&] { return (engine = e2e::FindProcessRunning(session->PanePid(), executable)) != 0; },
            15s);
        if (engine == 0) {
            ADD_FAILURE() << executable << " did not start\n" << session->Capture();
            return {};
        }
        const Args args = e2e::CommandLineOf(engine);
        std::error_code error;
        cwd = std::filesystem::read_symlink("/proc/" + std::to_string(engine) + "/cwd", error);
        kill(engine, SIGKILL);
        e2e::WaitUntilGone(engine, 10s);
        if (!session->WaitForText("Press a key")) ADD_FAILURE() << session->Capture();
        session->SendText(" ");
        return args;
    }

    harness::TempTree tree;
    std::string home;
    std::string wads;
    std::optional<e2e::TmuxSession> session;
};

TEST_F(IwadChoiceE2e, EveryIwadIsSetUpAndTheOneChosenOnScreenReachesTheEngineChosenThere) {
    const std::string user =
        "env -i TERM=\"$TERM\" LANG=C.UTF-8 PATH=/usr/bin:/bin HOME=" + ShellQuote(home) +
        " XDG_CONFIG_HOME=" + ShellQuote(home + "/.config") +
        " XDG_DATA_HOME=" + ShellQuote(home + "/.local/share") + " DOOMWADDIR=" + ShellQuote(wads) +
        " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    const std::string warpdeck = user + ShellQuote(harness::WarpdeckBinary());
    session.emplace("cd " + ShellQuote(home) + " && " + warpdeck + " --setup > " +
                    ShellQuote(tree.Host("setup.txt")) + " && " + warpdeck + "; " + warpdeck +
                    "; echo finished; exec sleep 600");
    ASSERT_TRUE(session->started());
    ASSERT_TRUE(session->WaitForText("to configure.")) << session->Capture();

    // Every IWAD named, the commercial stand-ins beside Freedoom, the shareware one as such.
    const std::string setup = tree.ReadFile("setup.txt");
    const std::string indent(9, ' ');
    EXPECT_NE(
        setup.find("Doom:    W:\\DOOM with " + kIwads +
                   "/freedoom1.wad (Ultimate Doom), "
                   "run by " +
                   kChocolate + "\n" + indent + "DOOM1.WAD: " + wads + "/doom1.wad (shareware)\n" +
                   indent + "Choose the IWAD with I on Warpdeck's main menu.\n"),
        std::string::npos)
        << setup;
    EXPECT_NE(
        setup.find("Doom II: W:\\DOOM2 with " + wads + "/doom2.wad, run by " + kChocolate + "\n" +
                   indent + "TNT.WAD: " + wads + "/tnt.wad\n" + indent + "PLUTONIA.WAD: " + wads +
                   "/plutonia.wad\n" + indent + "FREEDOM2.WAD: " + kIwads + "/freedoom2.wad\n"),
        std::string::npos)
        << setup;

    // Doom's IWADs as the menu names them, then Doom II with TNT and Crispy Doom.
    session->SendText(" ");
    ASSERT_TRUE(session->WaitForText("Please select the game you would like to use."));
    session->SendKeys({"Enter"});
    ASSERT_TRUE(session->WaitForText("IWAD: Freedoom: Phase 1")) << session->Capture();
    session->SendKeys({"i"});
    ASSERT_TRUE(session->WaitForText("Doom (shareware).")) << session->Capture();
    session->SendKeys({"Escape"});
    ASSERT_TRUE(session->WaitForText("Please choose an option."));
    session->SendKeys({"Escape"});
    ASSERT_TRUE(session->WaitForText("Please select the game you would like to use."));
    session->SendKeys({"Down", "Enter"});
    ASSERT_TRUE(session->WaitForText("IWAD: Doom II")) << session->Capture();
    EXPECT_TRUE(session->WaitForText("Source port: chocolate-doom")) << session->Capture();
    session->SendKeys({"i"});
    ASSERT_TRUE(session->WaitForText("Please select the IWAD.")) << session->Capture();
    session->SendKeys({"Down", "Enter", "Escape"});
    ASSERT_TRUE(session->WaitForText("IWAD: TNT: Evilution")) << session->Capture();
    session->SendKeys({"s"});
    ASSERT_TRUE(session->WaitForText("Please select the source port.")) << session->Capture();
    session->SendKeys({"Down", "Enter", "Escape"});
    ASSERT_TRUE(session->WaitForText("Source port: crispy-doom")) << session->Capture();
    session->SendKeys({"Enter"});
    std::string cwd;
    const std::string data = home + "/.local/share/warpdeck";
    EXPECT_EQ(EngineRun(kCrispy, cwd), (Args{kCrispy, "-savedir", "TNT", "-DEVPARM", "-WARP", "01",
                                             "-IWAD", "TNT.WAD", "-SKILL", "3"}));
    EXPECT_EQ(cwd, data + "/DOOM2");

    // The next start keeps both; Plutonia and Chocolate Doom chosen then.
    ASSERT_TRUE(session->WaitForText("to configure.")) << session->Capture();
    session->SendText(" ");
    ASSERT_TRUE(session->WaitForText("Please select the game you would like to use."));
    session->SendKeys({"Down", "Enter"});
    ASSERT_TRUE(session->WaitForText("IWAD: TNT: Evilution")) << session->Capture();
    EXPECT_TRUE(session->WaitForText("Source port: crispy-doom")) << session->Capture();
    // A key right after Escape would make an Alt key of it: the menu is waited for first.
    session->SendKeys({"i", "Down", "Down", "Enter", "Escape"});
    ASSERT_TRUE(session->WaitForText("IWAD: The Plutonia Experiment")) << session->Capture();
    session->SendKeys({"s", "Enter", "Escape"});
    ASSERT_TRUE(session->WaitForText("Source port: chocolate-doom")) << session->Capture();
    session->SendKeys({"Enter"});
    EXPECT_EQ(EngineRun(kChocolate, cwd),
              (Args{kChocolate, "-savedir", "PLUTONIA", "-DEVPARM", "-WARP", "01", "-IWAD",
                    "PLUTONIA.WAD", "-SKILL", "3"}));
    EXPECT_EQ(ReadHostFile(data + "/DOOM2/PLAYWITH.TXT"),
              "IWAD PLUTONIA.WAD\r\nENGINE chocolate-doom\r\n");
    EXPECT_TRUE(session->WaitForText("finished")) << session->Capture();
}

}  // namespace
