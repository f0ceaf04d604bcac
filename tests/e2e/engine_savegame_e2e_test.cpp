// Savegames that a person saves in the engine, from its own menu, with a description typed
// there: the engines that save in formats of their own (Woof, DSDA-Doom) are played in a
// window of an X server of the test's own and sent the keys. The save lands in the game's
// directory, "Load a savegame." lists it by its description, and the engine told to load
// it reads it from there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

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
    const char* file;   // the savegame of slot 0, below the game's directory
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
    ASSERT_TRUE(display.TypeInto(
        engine, {"F2", "Return", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                 "BackSpace", "BackSpace", "BackSpace", "type:WARPDECK TEST", "Return"}));
    const std::string save = gameDir + "/" + c.file;
    e2e::WaitUntil([&] { return std::filesystem::exists(save); });
    ASSERT_TRUE(std::filesystem::exists(save)) << "no " << save << "\n" << session->Capture();
    QuitInTheEngine(display);
    EXPECT_EQ(e2e::ReadHostFile(save).substr(0, 14), std::string("WARPDECK TEST\0", 14));
    session.reset();

    Start(c.engine, display.name());
    Choose(7);  // Load a savegame.
    ASSERT_TRUE(session->WaitForText("1)WARPDECK TEST")) << session->Capture();
    session->SendText("1");
    ASSERT_TRUE(session->WaitForText("oading game # 0")) << session->Capture();
    const std::filesystem::path path(save);
    e2e::OpenWatch watch(path.parent_path().string());
    if (!c.takesLoadgame) {
        // The engine refuses the option, and Warpdeck shows that it did.
        Choose(1);
        ASSERT_TRUE(session->WaitForText("Unknown command line option -LOADGAME", 20s))
            << session->Capture();
        ASSERT_TRUE(session->WaitForText("ended with status 255. Press a key."))
            << session->Capture();
        session->SendText(" ");
        ASSERT_TRUE(session->WaitForText("finished")) << session->Capture();
        session.reset();
        // Started without a savegame, it loads the first slot of its own menu.
        Start(c.engine, display.name());
        Run();
        WaitUntilEngineCatchesSigterm();
        ASSERT_TRUE(display.TypeInto(engine, {"F3", "Return"}));
    } else {
        Run();
        const auto loadgame = std::ranges::find(received, "-LOADGAME");
        ASSERT_NE(loadgame, received.end()) << testing::PrintToString(received);
        EXPECT_EQ(*std::next(loadgame), "0");
    }
    EXPECT_TRUE(watch.WaitForRead(path.filename().string(), 15s))
        << "the engine did not read " << save;
    QuitInTheEngine(display);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, EngineSavegameE2e,
    ::testing::Values(
        SaveCase{"WoofDoomII", "woof", PortGame::DoomII, "3", "woofsav0.dsg"},
        SaveCase{"DsdaDoomII", "dsda-doom", PortGame::DoomII, "3", "dsdasav0.dsg", false},
        SaveCase{"DsdaHeretic", "dsda-heretic", PortGame::Heretic, "13", "dsdasav0.dsg", false},
        SaveCase{"DsdaHexen", "dsda-hexen", PortGame::Hexen, "2", "HEXNDATA/dsdasav0.dsg", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
