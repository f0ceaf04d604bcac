// The savegame list as the engine that will run writes them: each engine's own slots under
// its own names, pages past nine, an engine that cannot be told a savegame, and the
// engine learnt once for each game chosen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/play_choices.h"
#include "files/savegame_fixture.h"
#include "ui/screen_kit.h"

namespace {

using files_test::Savegame;
using files_test::SavegameBrowserTest;
using harness::Script;
using harness::SpanIs;
using harness::Text;

// Each engine's own slots, under its own names only, the number of a line passed as the
// engine numbers that slot: another engine's file in a slot is not the one it would load.
TEST_F(SavegameBrowserTest, EachEngineListsItsOwnSlotsUnderItsOwnNames) {
    const std::string woof = Savegame("WOOF SAVE", "Woof 6.0.0");
    const std::string choco = Savegame("CHOCO SAVE", "version 109");
    const struct {
        const char* name;
        GameKind kind;
        const char* how;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> shown;  // each line's text after its number
        std::vector<int> slots;          // the slot of each line
    } cases[] = {
        {"Crispy Doom's 8 pages of 8",
         GameKind::DoomII,
         "link:crispy-doom",
         {{"doomsav0.dsg", Savegame("FIRST", "version 109")},
          {"DOOMSAV8.DSG", choco},
          {"doomsav9.dsg", choco},
          {"doomsav17.dsg", Savegame("PAGE TWO", "version 109")},
          {"doomsav77.dsg", Savegame("LAST", "version 109")},
          {"doomsav78.dsg", choco},
          {"woofsav3.dsg", woof}},
         {"FIRST", "PAGE TWO", "LAST"},
         {0, 17, 77}},
        {"Woof's own file where Chocolate's shares the slot",
         GameKind::DoomII,
         "wrapper:woof",
         {{"doomsav0.dsg", choco}, {"woofsav0.dsg", woof}, {"woofsav77.dsg", woof}},
         {"WOOF SAVE", "WOOF SAVE"},
         {0, 77}},
        {"Chocolate's six",
         GameKind::Doom,
         "wrapper:chocolate-doom",
         {{"DOOMSAV5.DSG", choco}, {"DOOMSAV6.DSG", choco}, {"WOOFSAV1.DSG", woof}},
         {"CHOCO SAVE"},
         {5}},
        {"Crispy Heretic's eight",
         GameKind::Heretic,
         "wrapper:crispy-heretic",
         {{"hticsav7.hsg", Savegame("SEVEN", "version 130")}},
         {"SEVEN"},
         {7}},
        {"Chocolate Heretic's six",
         GameKind::Heretic,
         "link:chocolate-heretic",
         {{"hticsav7.hsg", Savegame("SEVEN", "version 130")},
          {"hticsav2.hsg", Savegame("TWO", "version 130")}},
         {"TWO"},
         {2}},
        {"the DOS game's",
         GameKind::DoomII,
         "dos",
         {{"WOOFSAV1.DSG", woof}, {"DOOMSAV4.DSG", choco}},
         {"CHOCO SAVE"},
         {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tree.Host("c/GAMES"));
        UseGame(c.kind);
        RunsThrough(c.kind, c.how);
        for (const auto& [file, bytes] : c.files) WriteGameFile(file, bytes);
        RunFrom(ScreenId::SavegameBrowser, Script());
        ASSERT_TRUE(OnList()) << harness::Dump();
        for (size_t line = 0; line < c.shown.size(); ++line) {
            const std::string text = std::to_string(line + 1) + ")" + c.shown[line];
            EXPECT_EQ(Text(10 + static_cast<int>(line), 4, static_cast<int>(text.size())), text)
                << harness::Dump();
        }
        EXPECT_EQ(harness::Ch(10 + static_cast<int>(c.shown.size()), 4), kBackgroundChar)
            << "lists more";
        for (size_t line = 0; line < c.slots.size(); ++line) {
            RunFrom(ScreenId::SavegameBrowser, Script().Key(std::to_string(line + 1)));
            EXPECT_EQ(LaunchSettings.saveSlot, c.slots[line]);
            LaunchSettings.saveSlot = kNoSaveSlot;
        }
    }
}

// More savegames than digits: pages of nine, turned with PgDn and PgUp (or the arrows, as
// in Woof's menu), each drawn as the first; the number of a line counts on its page.
TEST_F(SavegameBrowserTest, MoreThanNineSavegamesArePages) {
    UseGame(GameKind::DoomII);
    RunsThrough(GameKind::DoomII, "link:crispy-doom");
    const std::vector<int> slots = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 77};
    for (int slot : slots) {
        WriteGameFile("DOOMSAV" + std::to_string(slot) + ".DSG",
                      Savegame("SLOT " + std::to_string(slot), "version 109"));
    }
    RunFrom(ScreenId::SavegameBrowser, Script());
    EXPECT_EQ(Text(18, 4, 9), "9)SLOT 10");
    EXPECT_TRUE(SpanIs(19, 6, 30, kShadowChar, 7, 0));
    const std::string hint = " Page 1 of 2: PgDn and PgUp turn the pages. ";
    EXPECT_EQ(Text(21, 4, static_cast<int>(hint.size())), hint) << harness::Dump();
    EXPECT_EQ(harness::Bg(21, 4), 7);

    RunFrom(ScreenId::SavegameBrowser, Script().Key(harness::key::kPgDn));
    EXPECT_EQ(Text(10, 4, 9), "1)SLOT 11");
    EXPECT_EQ(Text(12, 4, 9), "3)SLOT 77");
    EXPECT_TRUE(SpanIs(13, 6, 30, kShadowChar, 7, 0));
    EXPECT_EQ(Text(15, 4, 14), " Page 2 of 2: ");
    EXPECT_EQ(harness::Ch(16, 4), kBackgroundChar) << "the first page's lines are gone";

    const struct {
        const char* name;
        Script keys;
        int slot;
    } picks[] = {
        {"the second page's third", Script().Key(harness::key::kPgDn).Key("3"), 77},
        {"no line 4 there", Script().Key(harness::key::kRight).Key("4").Key("1"), 11},
        {"back", Script().Key(harness::key::kPgDn).Key(harness::key::kPgUp).Key("9"), 10},
        {"no page past the last",
         Script().Key(harness::key::kPgDn).Key(harness::key::kPgDn).Key("2"), 12},
        {"no page before the first", Script().Key(harness::key::kLeft).Key("1"), 0},
    };
    for (const auto& p : picks) {
        SCOPED_TRACE(p.name);
        RunFrom(ScreenId::SavegameBrowser, p.keys);
        EXPECT_EQ(LaunchSettings.saveSlot, p.slot);
        EXPECT_TRUE(OnMainMenu());
        LaunchSettings.saveSlot = kNoSaveSlot;
    }

    // On one page the page keys leave, as every other key does.
    for (int slot : {10, 11, 12, 77}) {
        std::filesystem::remove(tree.Host(gameDir + "DOOMSAV" + std::to_string(slot) + ".DSG"));
    }
    RunFrom(ScreenId::SavegameBrowser, Script().Key(harness::key::kPgDn));
    EXPECT_TRUE(OnMainMenu());
}

// DSDA-Doom takes no -loadgame: where a savegame would be chosen it is said so, with its
// own menu to load from, and nothing is chosen.
TEST_F(SavegameBrowserTest, AnEngineThatCannotBeToldASavegameSaysWhereToLoadOne) {
    const struct {
        GameKind kind;
        const char* how;
        const char* engine;
    } cases[] = {
        {GameKind::DoomII, "wrapper:dsda-doom", "dsda-doom"},
        {GameKind::Hexen, "link:dsda-hexen", "dsda-hexen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.engine);
        UseGame(c.kind);
        RunsThrough(c.kind, c.how);
        WriteGameFile(c.kind == GameKind::Hexen ? "HEXNDATA/DSDASAV0.DSG" : "DSDASAV0.DSG",
                      Savegame("DSDA SAVE", "\x01"));
        RunFrom(ScreenId::SavegameBrowser, Script());
        ASSERT_TRUE(OnList()) << harness::Dump();
        const std::string first =
            " " + std::string(c.engine) + " cannot be told which savegame to load when it starts. ";
        EXPECT_EQ(Text(10, 4, static_cast<int>(first.size())), first) << harness::Dump();
        EXPECT_EQ(Text(11, 4, 65),
                  " Run the game, then load one from its own menu: press F3 there.  ");
        EXPECT_EQ(harness::Bg(11, 4), 7);
        EXPECT_TRUE(SpanIs(12, 6, 5 + static_cast<int>(first.size()), kShadowChar, 7, 0));
        RunFrom(ScreenId::SavegameBrowser, Script().Key("1"));
        EXPECT_TRUE(OnMainMenu());
        EXPECT_EQ(LaunchSettings.saveSlot, kNoSaveSlot);
    }
}

// The wrapper is asked which engine it runs once, as the game is chosen, in the game's
// directory (where it reads the choices kept there) for the IWAD in force; not again for
// each showing of the list or the menu, but again when an engine is chosen.
TEST_F(SavegameBrowserTest, TheWrapperIsAskedOnceForEachGameChosen) {
    UseGame(GameKind::DoomII);
    WriteGameFile("DOOM2.WAD", "IWAD");
    RunsThrough(GameKind::DoomII, "wrapper:crispy-doom");
    const std::string dir = tree.Host("c/GAMES/DOOM2");
    const std::string asked = "DOOM2 " + dir + "/DOOM2.WAD in " + dir + "\n";
    WriteGameFile("DOOMSAV77.DSG", Savegame("LAST", "version 109"));
    RunFrom(ScreenId::SavegameBrowser, Script());
    RunFrom(ScreenId::MainMenu,
            Script().Down().Down().Down().Down().Down().Down().Enter().Key("1"));
    EXPECT_EQ(Text(16, 37, 18), "Loading game # 77 ");
    RunFrom(ScreenId::MainMenu, Script().Enter());
    EXPECT_EQ(tree.ReadFile("records/asked"), asked);
    EXPECT_EQ(
        Game("crispy-doom").args,
        (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-LOADGAME", "77", "-SKILL", "3"}))
        << harness::Dump();
    ChooseEngine(0);
    EXPECT_EQ(tree.ReadFile("records/asked"), asked + asked);
}

}  // namespace
