#include "config/game_selection.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/records.h"
#include "harness/program.h"

namespace {

using harness::Script;

class Selection : public harness::ProgramTest {
  protected:
    void Install(bool doom, bool doom2, bool heretic, bool hexen) {
        WriteGames(doom ? "C:\\GAMES\\DOOM" : "", doom2 ? "C:\\GAMES\\DOOM2" : "",
                   heretic ? "C:\\GAMES\\HERETIC" : "", hexen ? "C:\\GAMES\\HEXEN" : "");
        for (const char* dir : {"DOOM", "DOOM2", "HERETIC", "HEXEN"}) {
            tree.MakeDir(std::string("c/GAMES/") + dir);
        }
    }
    std::string Item1() { return harness::Text(10, 4, 29); }
    bool OnMenu() { return harness::Text(7, 4, 13) == "Please select"; }
};

TEST_F(Selection, TheOnlyGameIsTakenWhateverTheCommandLineSays) {
    Install(false, false, true, false);
    Run(Script().Key("x"), " DOOM");
    EXPECT_EQ(Item1(), "Run Heretic now.             ");
    EXPECT_EQ(ActiveGame.kind, GameKind::Heretic);
}

TEST_F(Selection, TheCommandLineNamesAnInstalledGameAsAWhole) {
    const struct {
        const char* tail;
        bool doom2Installed;
        bool menu;
    } cases[] = {
        {" doom2", true, false}, {"   DOOM2", true, false}, {" doom2", false, true},
        {" DOOM2 ", true, true}, {" DOOM2 X", true, true},  {"", true, true},
        {" DOOM", true, false},
    };
    for (const auto& c : cases) {
        Install(true, c.doom2Installed, true, false);
        Run(Script().Key("x"), c.tail);
        EXPECT_EQ(OnMenu(), c.menu) << "'" << c.tail << "'\n" << harness::Dump();
    }
    EXPECT_EQ(ActiveGame.kind, GameKind::Doom);  // the last case
}

TEST_F(Selection, TheMenuListsInstalledGamesInOrder) {
    Install(true, true, false, true);
    Run(Script().Key("x").Down().Down().Down().Click(24, 96));
    EXPECT_EQ(harness::Text(10, 4, 24), "Doom                    ");
    EXPECT_EQ(harness::Text(11, 4, 24), "Doom II                 ");
    EXPECT_EQ(harness::Text(12, 4, 24), "Hexen                   ");
    EXPECT_EQ(harness::Fg(12, 4), 15);  // Down on the last item kept the highlight there
    EXPECT_EQ(harness::Bg(12, 4), 0);
    EXPECT_TRUE(harness::SpanIs(13, 6, 28, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(8, 6, 50, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(11, 28, 29, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(13, 28, 29, 176, 7, 0));
    EXPECT_TRUE(OnMenu());  // the click on row 13 did nothing
}

TEST_F(Selection, ClickSpanEdges) {
    const struct {
        int x;
        bool chosen;
    } cases[] = {{23, false}, {24, true}, {208, true}, {209, false}};
    for (const auto& c : cases) {
        Install(true, true, false, false);
        Run(Script().Key("x").Click(c.x, 72));
        EXPECT_EQ(!OnMenu(), c.chosen) << c.x;
        if (c.chosen) {
            EXPECT_EQ(Item1(), "Run Doom now.                ");
        }
    }
    // Only the release makes the choice.
    Install(true, true, false, false);
    Run(Script().Key("x").Press(100, 80));
    EXPECT_TRUE(OnMenu());
    Run(Script().Key("x").Press(100, 80).Release(400, 150));
    EXPECT_EQ(Item1(), "Run Doom II now.             ");
}

// A press on a row without an item does nothing and does not wait for the release: the
// loop polls on, and once the held button is dragged onto an item, that item counts (the
// row where it is then found down, not the row of the release).
TEST_F(Selection, APressOnAnEmptyRowDraggedOntoAnItemChoosesIt) {
    Install(true, true, false, true);  // items on rows 10 to 12; row 13 is empty
    Run(Script().Key("x").Press(100, 96).MouseAt(100, 96, harness::kLeft));
    EXPECT_TRUE(OnMenu());

    Run(Script().Key("x").Press(100, 96).MouseAt(100, 80, harness::kLeft).Release(100, 88));
    EXPECT_EQ(Item1(), "Run Doom II now.             ") << harness::Dump();
    EXPECT_EQ(ActiveGame.kind, GameKind::DoomII);
}

TEST_F(Selection, AChosenGameStartsFromCleanSettingsAndEscEnds) {
    Install(true, true, false, false);
    Run(Script().Key("x").Down().Enter());
    EXPECT_EQ(ActiveGame.kind, GameKind::DoomII);
    EXPECT_EQ(LaunchSettings.skill, 3);
    EXPECT_EQ(ParameterString, " -DEVPARM");
    for (int r = 3; r <= 17; ++r) {
        EXPECT_TRUE(harness::SpanIs(r, 37, 80, 178, 7, 0)) << "status line on row " << r;
    }
    const auto outcome = Run(Script().Key("x").Esc().Key(" "));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(ActiveGame.kind.has_value());
}

// However the game is settled, the main menu names it and the launch runs it in its own
// directory, also after ESC went back to the selection from another game.
TEST_F(Selection, EveryWayOfChoosingAGameRunsItInItsOwnDirectory) {
    const struct {
        const char* name;
        bool doom;
        const char* tail;
        Script script;  // after the title screen, up to the main menu of Doom II
    } cases[] = {
        {"only game", false, "", Script()},
        {"command line", true, " doom2", Script()},
        {"menu", true, "", Script().Down().Enter()},
        {"menu again", true, "", Script().Enter().Esc().Down().Enter()},
    };
    for (const auto& c : cases) {
        WriteGames(c.doom ? "C:\\GAMES\\DOOM" : "", "C:\\GAMES\\DOOM2", "", "");
        InstallGame("C:\\GAMES\\DOOM", "DOOM");
        InstallGame("C:\\GAMES\\DOOM2", "DOOM2");
        Run(Script().Key("x").Then(c.script).Enter(), c.tail);
        const harness::GameRecord game = Game("DOOM2");
        EXPECT_TRUE(game.ran) << c.name;
        EXPECT_EQ(game.cwd, HostPath("C:\\GAMES\\DOOM2")) << c.name;
        EXPECT_FALSE(Game("DOOM").ran) << c.name;
        std::filesystem::remove_all(records);
        std::filesystem::create_directories(records);
    }
}

}  // namespace
