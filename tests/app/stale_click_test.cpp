// A click made while a screen reads only keys is gone when the next menu polls, as under
// DOS, where the driver reports the buttons as they are: it never acts on a later screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/records.h"
#include "harness/program.h"
#include "platform/console/mouse_driver.h"
#include "ui/mouse.h"

namespace {

using harness::Script;
using harness::Text;

class StaleClick : public harness::ProgramTest {
  protected:
    static bool OnMainMenu() { return Text(7, 4, 24) == "Please choose an option."; }
    static bool OnPwadMenu() { return Text(7, 4, 24) == "Please select an option."; }
    static bool OnSelection() { return Text(7, 4, 20) == "Please select the ga"; }
    static bool OnOptions() { return Text(10, 4, 32) == "Make enemies faster and tougher."; }
};

// A press and its release on an item of the menu that follows, made while each kind of
// key-only screen waits; then the keys that end that screen.
TEST_F(StaleClick, NoKeyOnlyScreenPassesAClickToTheNextMenu) {
    const auto click = [](int row) { return Script().ClickCell(row, 5); };
    const struct {
        const char* name;
        GameKind kind;
        ScreenId first;
        std::function<void()> prepare;
        Script script;
        bool (*landed)();
    } cases[] = {
        {"the Doom II level prompt, then 8 Enter", GameKind::DoomII, ScreenId::MainMenu, [] {},
         Script().Down().Enter().Then(click(10)).Line("8"), OnMainMenu},
        {"Doom's episode and map keys", GameKind::Doom, ScreenId::MainMenu, [] {},
         Script().Down().Enter().Then(click(10)).Type("13"), OnMainMenu},
        {"the savegame list, then ESC", GameKind::DoomII, ScreenId::SavegameBrowser,
         [this] {
             tree.WriteFile("c/GAMES/DOOMSAV0.DSG", std::string("SAVED\0\0\0version 109", 19));
         },
         click(10).Esc(), OnMainMenu},
        {"the PWAD prompt, then Enter", GameKind::DoomII, ScreenId::MainMenu, [] {},
         Script().Down().Down().Down().Enter().Then(click(10)).Enter(), OnMainMenu},
        {"the demo prompt, then Enter", GameKind::DoomII, ScreenId::DemoRecordScreen, [] {},
         click(10).Enter(), OnMainMenu},
        {"the remove-PWAD screen, then ESC", GameKind::DoomII, ScreenId::PwadScreen,
         [] {
             PwadList[1] = "A.WAD";
             PwadList[2] = "B.WAD";
         },
         Script().Down().Enter().Then(click(12)).Esc(), OnPwadMenu},
        {"the page of added parameters, then a key", GameKind::DoomII,
         ScreenId::ManualParametersViewer,
         [] { LaunchSettings.manualParameters = "-NOMONSTERS -TURBO 100"; }, click(19).Key("x"),
         OnMainMenu},
        {"the parameter file's page, then a key", GameKind::DoomII, ScreenId::ParameterFileViewer,
         [this] {
             tree.WriteFile("c/GAMES/SETUP.PAR", " -WARP 07\r\n");
             LaunchSettings.parameterFile = "SETUP.PAR";
             LaunchSettings.useParameterFile = 1;
         },
         click(19).Key("x"), OnMainMenu},
        {"the directory listing, then a key and Enter", GameKind::DoomII, ScreenId::PwadFilePrompt,
         [] {}, Script().Line("/D").Then(click(10)).Key("x").Enter(), OnMainMenu},
        {"the confirmation of a written parameter file, then a key", GameKind::Doom,
         ScreenId::CreateParameterFileScreen, [] {},
         Script().Line("setup").Then(click(10)).Key("x"), OnOptions},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(HostPath("C:\\GAMES"));
        for (const auto& entry : std::filesystem::directory_iterator(records)) {
            std::filesystem::remove(entry.path());
        }
        UseOneGame(c.kind, "C:\\GAMES");
        c.prepare();
        const harness::RunOutcome outcome = RunFrom(c.first, c.script);
        EXPECT_FALSE(outcome.ended) << outcome.message;
        EXPECT_FALSE(Game(std::string(Traits(c.kind).exeName)).ran);
        EXPECT_TRUE(c.landed()) << harness::Dump();
        EXPECT_EQ(LaunchSettings.fast, 0);
    }
}

// From start-up: a click on the title screen and one on the configuration dialog's last
// page both fall where the game selection menu's first item will stand.
TEST_F(StaleClick, TheTitleAndTheDialogPassNoClickToGameSelection) {
    InstallGame("C:\\GAMES\\DOOM2", "DOOM2");
    InstallGame("C:\\GAMES\\HERETIC", "HERETIC");
    const Script toRow10 = Script().ClickCell(10, 5);

    WriteGames("", "C:\\GAMES\\DOOM2", "C:\\GAMES\\HERETIC", "");
    Run(Script().Then(toRow10).Key("x"));
    EXPECT_TRUE(OnSelection()) << harness::Dump();

    std::filesystem::remove(HostPath("C:\\WARPDECK\\WARPDECK.CFG"));
    Script dialog;
    dialog.Key("x").Enter().Line("C:\\GAMES\\DOOM2").Key("y").Line("C:\\GAMES\\HERETIC").Key("y");
    dialog.Enter().Then(toRow10).Key("x");
    Run(dialog);
    EXPECT_TRUE(OnSelection()) << harness::Dump();
}

// A menu shown after many hides makes its pointer visible before it waits, so the user
// sees where a click will fall, and the click then acts.
TEST_F(StaleClick, AMenuAfterManyHidesShowsItsPointerBeforeItWaits) {
    UseOneGame(GameKind::DoomII, "C:\\GAMES");
    // Three names too long for the PWAD prompt, each box ended by a key, then Enter.
    Script script;
    for (int i = 0; i < 3; ++i) script.Line("LONGNAME9").Key("x");
    script.Enter();
    RunFrom(ScreenId::PwadFilePrompt, script);
    ASSERT_TRUE(OnMainMenu()) << harness::Dump();
    EXPECT_TRUE(platform::MousePointerVisible()) << platform::MouseState().showCount;

    // The exit item, clicked on that menu, leaves for the exit screen.
    RunFrom(ScreenId::PwadFilePrompt, Script(script).ClickCell(19, 5));
    EXPECT_NE(harness::Dump().find("distribute Warpdeck!"), std::string::npos) << harness::Dump();
}

}  // namespace
