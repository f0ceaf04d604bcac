// Savegames that a person saves in the engine, from its own menu, with a description typed
// there: the engines that save in formats of their own (Woof, DSDA-Doom), and the last slot
// of the engines with more than six (Crispy Doom's and Woof's 77, on the eighth page), are
// played in a window of an X server of the test's own and sent the keys. The save lands in
// the game's directory, "Load a savegame." lists it by its description, and the engine
// told to load it reads it from there; DSDA-Doom, which cannot be told, is said to load
// from its own menu, and does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/source_port_session.h"
#include "e2e/x_display.h"

namespace {

using e2e::PortGame;
using namespace std::chrono_literals;

struct SaveCase {
    const char* name;
    const char* engine;
    PortGame game;
    const char* level;  // the warp, as typed on Warpdeck's menu
    // The keys in the engine's save menu, after F2, that reach the slot
    std::vector<std::string> toSlot;
    const char* file;  // the savegame written, below the game's directory
    int slot;          // its number for -loadgame
    // DSDA-Doom 0.25 (Debian 12's) knows no -loadgame; its own menu loads the savegame.
    bool takesLoadgame = true;
};
void PrintTo(const SaveCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineSavegameE2e : public e2e::SourcePortE2e,
                          public ::testing::WithParamInterface<SaveCase> {
  protected:
    // Quits as a person does, from the engine's menu, so that it ends well: in a window a
    // signal would reach it as a close that it asks about, or end it with an error.
    void QuitInTheEngine(const e2e::XDisplay& display) {
        ASSERT_TRUE(display.TypeInto(engine, {"F10", "y"}));
        AtExitScreen();
        EXPECT_FALSE(e2e::ProcessRunning(engine));
    }
};

TEST_P(EngineSavegameE2e, ASaveMadeInTheEngineIsListedAndLoaded) {
    const SaveCase& c = GetParam();
    Prepare(c.engine, c.game);
    if (IsSkipped()) return;
    if (!e2e::XDisplayAvailable()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    const e2e::XDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";

    Start(c.engine, display.name());
    WarpTo(c.level);
    Run();
    WaitUntilEngineCatchesSigterm();
    // The save menu, its first slot, the description the engine offers cleared and ours
    // typed.
    std::vector<std::string> keys = {"F2"};
    keys.insert(keys.end(), c.toSlot.begin(), c.toSlot.end());
    keys.insert(keys.end(),
                {"Return", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                 "BackSpace", "BackSpace", "BackSpace", "type:WARPDECK TEST", "Return"});
    ASSERT_TRUE(display.TypeInto(engine, keys));
    const std::string save = gameDir + "/" + c.file;
    e2e::WaitUntil([&] { return std::filesystem::exists(save); });
    if (!std::filesystem::exists(save)) {
        std::string names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(gameDir))
            names += " " + entry.path().filename().string();
        FAIL() << "no " << save << "; there are" << names << "\n" << session->Capture();
    }
    QuitInTheEngine(display);
    EXPECT_EQ(e2e::ReadHostFile(save).substr(0, 14), std::string("WARPDECK TEST\0", 14));
    session.reset();

    Start(c.engine, display.name());
    Choose(7);  // Load a savegame.
    const std::filesystem::path path(save);
    e2e::OpenWatch watch(path.parent_path().string());
    if (!c.takesLoadgame) {
        // Said where the savegame would be chosen, and nothing is chosen.
        ASSERT_TRUE(session->WaitForText("cannot be told which savegame to load when it starts."))
            << session->Capture();
        ASSERT_TRUE(session->WaitForText("load one from its own menu: press F3 there."))
            << session->Capture();
        session->SendText(" ");
        AtMainMenu();
        EXPECT_FALSE(e2e::Contains(session->Capture(), "oading game #")) << session->Capture();
        // Started without a savegame, it loads the first slot of its own menu.
        Run();
        EXPECT_EQ(std::ranges::find(received, "-LOADGAME"), received.end());
        WaitUntilEngineCatchesSigterm();
        ASSERT_TRUE(display.TypeInto(engine, {"F3", "Return"}));
    } else {
        ASSERT_TRUE(session->WaitForText("1)WARPDECK TEST")) << session->Capture();
        session->SendText("1");
        ASSERT_TRUE(session->WaitForText("oading game # " + std::to_string(c.slot) + " "))
            << session->Capture();
        Run();
        const auto loadgame = std::ranges::find(received, "-LOADGAME");
        ASSERT_NE(loadgame, received.end()) << testing::PrintToString(received);
        EXPECT_EQ(*std::next(loadgame), std::to_string(c.slot));
    }
    EXPECT_TRUE(watch.WaitForRead(path.filename().string(), 15s))
        << "the engine did not read " << save;
    QuitInTheEngine(display);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, EngineSavegameE2e,
    ::testing::Values(
        SaveCase{"WoofDoomII", "woof", PortGame::DoomII, "3", {}, "woofsav0.dsg", 0},
        // The eighth page (Woof pages with the arrows and stops at its last), its last row.
        SaveCase{"WoofLastSlot",
                 "woof",
                 PortGame::DoomII,
                 "3",
                 {"Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                  "Right", "Right", "Right", "Up"},
                 "woofsav77.dsg",
                 77},
        SaveCase{"CrispyLastSlot",
                 "crispy-doom",
                 PortGame::DoomII,
                 "3",
                 {"Next", "Next", "Next", "Next", "Next", "Next", "Next", "Next", "Up"},
                 "doomsav77.dsg",
                 77},
        SaveCase{"DsdaDoomII", "dsda-doom", PortGame::DoomII, "3", {}, "dsdasav0.dsg", 0, false},
        SaveCase{
            "DsdaHeretic", "dsda-heretic", PortGame::Heretic, "13", {}, "dsdasav0.dsg", 0, false},
        SaveCase{"DsdaHexen",
                 "dsda-hexen",
                 PortGame::Hexen,
                 "2",
                 {},
                 "HEXNDATA/dsdasav0.dsg",
                 0,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
