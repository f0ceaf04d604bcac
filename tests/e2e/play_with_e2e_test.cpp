// The IWAD and the engine chosen on Warpdeck's screen are what the real engine plays with,
// through the real binary and the wrapper in a terminal: TNT (Freedoom's Doom II IWAD
// under its name) and Crispy Doom chosen, a parameter file that names another IWAD gives
// way to the one chosen, and a save in Crispy's last slot lands in TNT's folder, is listed
// there by Crispy's names and slots and loaded from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/source_port_session.h"
#include "e2e/x_display.h"
#include "harness/run_command.h"
#include "harness/under_test.h"

namespace {

using e2e::Args;
using namespace std::chrono_literals;

const std::string kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// A savegame as Chocolate and Crispy write it: the description in 24 bytes, the version.
std::string Savegame(const std::string& description) {
    std::string bytes = description;
    bytes.resize(24, '\0');
    return bytes + std::string("version 109\0\0\0\0\0", 16) + std::string(200, '\x01');
}

class PlayWithE2e : public e2e::SourcePortE2e {
  protected:
    // Doom II set up by the wrapper with Freedoom's IWAD, and TNT.WAD beside it; Crispy Doom
    // where the wrapper offers it, its place in the screen's list of engines found.
    void PrepareTnt() {
        Prepare("crispy-doom");
        if (IsSkipped()) return;
        std::filesystem::create_symlink(kFreedoom2, gameDir + "/TNT.WAD");
        const auto offered = harness::RunCommand(
            {harness::SourcePortWrapper(), "--engines", "DOOM2"}, gameDir, {"PATH=/usr/bin:/bin"});
        std::istringstream lines(offered.output);
        int place = 0;
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("can ")) continue;
            ++place;
            if (line.starts_with("can crispy-doom ")) crispyPlace = place;
        }
        if (place < 2) GTEST_SKIP() << "one source port only is installed: nothing to choose";
        ASSERT_GT(crispyPlace, 0) << offered.output;
    }

    // On the main menu: TNT from the IWAD menu, Crispy Doom from the engines' menu.
    void ChooseTntAndCrispy() {
        session->SendKeys({"i"});
        ASSERT_TRUE(session->WaitForText("Please select the IWAD.")) << session->Capture();
        session->SendKeys({"Down", "Enter", "Escape"});
        ASSERT_TRUE(session->WaitForText("IWAD: TNT: Evilution")) << session->Capture();
        session->SendKeys({"s"});
        ASSERT_TRUE(session->WaitForText("Please select the source port.")) << session->Capture();
        std::vector<std::string> keys(static_cast<size_t>(crispyPlace - 1), "Down");
        keys.insert(keys.end(), {"Enter", "Escape"});
        session->SendKeys(keys);
        ASSERT_TRUE(session->WaitForText("Source port: crispy-doom")) << session->Capture();
    }

    // The engine asked to quit from its own menu, as a person does.
    void QuitInTheEngine(const e2e::XDisplay& display) {
        ASSERT_TRUE(display.TypeInto(engine, {"F10", "y"}));
        AtExitScreen();
    }

    int crispyPlace = 0;
};

// The parameter file's -IWAD is left out of what the engine gets: the IWAD chosen on the
// screen holds, with its folder for savegames, and the file's other options stand.
TEST_F(PlayWithE2e, AParameterFilesIwadGivesWayToTheOneChosenOnTheScreen) {
    PrepareTnt();
    if (IsSkipped() || HasFatalFailure()) return;
    tree.WriteFile("c/GAMES/DOOM2/SETUP.PAR", " -IWAD DOOM2.WAD -WARP 03\r\n");
    Start();
    ASSERT_NO_FATAL_FAILURE(ChooseTntAndCrispy());
    OtherOptions();
    Choose(8);  // Read a command line parameter file.
    Answer("to load (/D to search for *.PAR", "SETUP.PAR");
    ASSERT_TRUE(session->WaitForText("Return to main menu.")) << session->Capture();
    Choose(10);
    AtMainMenu();
    Run();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(Args(received.begin() + 1, received.end()),
              (Args{"-savedir", "TNT", "-WARP", "03", "-IWAD", "TNT.WAD", "-SKILL", "3"}));
    EXPECT_EQ(std::filesystem::canonical("/proc/" + std::to_string(engine) + "/exe").string(),
              engineBinary);
    StopEngine();
    AtExitScreen();
}

// Crispy Doom saves in its last slot, 77, in TNT's folder; the savegame list shows that one
// by Crispy's names and slots (not Doom II's save in the game's directory, nor Woof's
// beside it) and Crispy loads it from there.
TEST_F(PlayWithE2e, ASaveInCrispysLastSlotInTntsFolderIsListedAndLoaded) {
    PrepareTnt();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!e2e::XDisplayAvailable()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const e2e::XDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";
    tree.WriteFile("c/GAMES/DOOM2/doomsav77.dsg", Savegame("DOOM II GAME"));
    tree.WriteFile("c/GAMES/DOOM2/TNT/woofsav0.dsg", Savegame("WOOF GAME"));

    Start("", display.name());
    ASSERT_NO_FATAL_FAILURE(ChooseTntAndCrispy());
    WarpTo("3");
    Run();
    ASSERT_NE(std::ranges::find(received, "TNT"), received.end())
        << testing::PrintToString(received);
    WaitUntilEngineCatchesSigterm();
    std::vector<std::string> keys = {"F2",   "Next", "Next", "Next", "Next",  "Next",
                                     "Next", "Next", "Next", "Up",   "Return"};
    keys.insert(keys.end(), 8, "BackSpace");
    keys.insert(keys.end(), {"type:WARPDECK TEST", "Return"});
    ASSERT_TRUE(display.TypeInto(engine, keys));
    const std::string save = gameDir + "/TNT/doomsav77.dsg";
    e2e::WaitUntil([&] { return std::filesystem::exists(save); });
    ASSERT_TRUE(std::filesystem::exists(save)) << session->Capture();
    QuitInTheEngine(display);
    EXPECT_EQ(e2e::ReadHostFile(save).substr(0, 14), std::string("WARPDECK TEST\0", 14));
    session.reset();

    // The next start keeps both choices.
    Start("", display.name());
    ASSERT_TRUE(session->WaitForText("IWAD: TNT: Evilution")) << session->Capture();
    ASSERT_TRUE(session->WaitForText("Source port: crispy-doom")) << session->Capture();
    Choose(7);  // Load a savegame.
    ASSERT_TRUE(session->WaitForText("1)WARPDECK TEST")) << session->Capture();
    const std::string list = session->Capture();
    EXPECT_FALSE(e2e::Contains(list, "2)")) << list;
    EXPECT_FALSE(e2e::Contains(list, "DOOM II GAME") || e2e::Contains(list, "WOOF GAME")) << list;
    e2e::OpenWatch watch(gameDir + "/TNT");
    session->SendText("1");
    ASSERT_TRUE(session->WaitForText("oading game # 77 ")) << session->Capture();
    Run();
    EXPECT_EQ(Args(received.begin() + 1, received.end()),
              (Args{"-savedir", "TNT", "-DEVPARM", "-WARP", "01", "-IWAD", "TNT.WAD", "-LOADGAME",
                    "77", "-SKILL", "3"}));
    EXPECT_TRUE(watch.WaitForRead("doomsav77.dsg", 15s)) << "the engine did not read " << save;
    QuitInTheEngine(display);
}

}  // namespace
