/*
 * Plays scripted sessions of the main menu and checks the cells they leave on the screen, the
 * launch settings behind them and how the run ended. A test sets up one installed game, changes
 * settings through a callback, plays keys and mouse events, then reads text and colours back by
 * row and column. The screen and LaunchSettings are shared state that the next Show replaces, so
 * checks must follow the Show they belong to. Some tests also ask StatusLineAt and
 * StatusLineForKey directly, and one feeds rendered bytes to a terminal model.
 */
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/records.h"
#include "menus/one_game_fixture.h"
#include "platform/console/mouse_driver.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_model.h"

namespace {

using harness::Script;

// Fixes the first screen to the main menu and puts the script last, so a test that varies only the
// settings can leave it out.
class MainMenuTest : public menus_test::OneGameTest {
  protected:
    // Shows the main menu for `kind` with the settings `choose` makes.
    harness::RunOutcome Show(
        GameKind kind, const std::function<void()>& choose = [] {}, const Script& script = {}) {
        // The base name must be spelled out, because this Show hides the inherited one, whose
        // arguments stand in another order. The base call sets up the records for `kind`, runs
        // `choose`, then plays the script, so the chosen settings are in place when the menu is
        // first drawn.
        return OneGameTest::Show(kind, ScreenId::MainMenu, script, choose);
    }
};

// The texts are compared with their padding: an item is 29 cells wide, columns 4 to 32, whatever
// the length of the game's name.
TEST_F(MainMenuTest, ItemOneNamesTheGame) {
    const struct {
        GameKind kind;
        const char* item;
    } cases[] = {
        {GameKind::Doom, "Run Doom now.                "},
        {GameKind::DoomII, "Run Doom II now.             "},
        {GameKind::Heretic, "Run Heretic now.             "},
        {GameKind::Hexen, "Run Hexen now.               "},
    };
    for (const auto& c : cases) {
        Show(c.kind);
        EXPECT_EQ(harness::Text(10, 4, 29), c.item);
        EXPECT_EQ(harness::Fg(10, 4), 15);  // highlighted
        EXPECT_EQ(harness::Bg(10, 4), 0);
    }
    // From here on the checks read what the last pass of the loop left, so they depend on Hexen
    // staying last in the table.
    EXPECT_EQ(ActiveGame.exeName, "HEXEN");
    EXPECT_EQ(ActiveGame.namePad, "  ");
    EXPECT_EQ(harness::Text(19, 4, 29), "Exit Warpdeck.               ");
    EXPECT_EQ(harness::Fg(19, 4), 0);
    EXPECT_EQ(harness::Bg(19, 4), 7);
    EXPECT_EQ(harness::Text(7, 4, 24), "Please choose an option.");
    // A shadow is character 176 in 7 on 0, one row below what casts it and shifted two columns
    // right. The title covers columns 4 to 27 of row 7, so its shadow covers columns 6 to 29 of
    // row 8.
    EXPECT_TRUE(harness::SpanIs(20, 6, 33, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(11, 33, 34, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(8, 6, 29, 176, 7, 0));
}

// The whole menu and a move of its highlight as the terminal gets them: fewer bytes than a
// curses program sends for the same screen (4 923 for the whole of it), in 16 colours and on
// the Linux console; in 256 colours and truecolor the same drawing, only the colours longer.
TEST_F(MainMenuTest, DrawnInFewerBytesThanACursesProgram) {
    Show(GameKind::DoomII);
    // Kept in a local before the second Show draws over the screen. The two states differ by one
    // press of Down.
    const platform::ScreenState menu = platform::Screen();
    Show(
        GameKind::DoomII, [] {}, Script().Down());
    const platform::ScreenState moved = platform::Screen();
    const struct {
        const char* name;
        platform::ColourMode colours;
        model::TerminalKind kind;
    } terminals[] = {
        {"16 colours", platform::ColourMode::Ansi16, model::kXterm},
        {"256 colours", platform::ColourMode::Xterm256, model::kXterm},
        {"truecolor", platform::ColourMode::TrueColour, model::kXterm},
        {"the Linux console", platform::ColourMode::LinuxConsole, model::kLinuxConsole},
    };
    // Filled by the 16-colour pass, which must stay first in the table because the 256-colour and
    // truecolor passes compare their own drawing with it.
    std::string drawing[2];  // of the whole menu and of the move, in 16 colours
    for (const auto& t : terminals) {
        // One renderer and one terminal take both screens in order: the second Render can then
        // send just the change, and the terminal already holds the menu when the move is fed to
        // it.
        platform::Renderer renderer{t.colours};
        model::Terminal terminal{t.kind};
        const std::string whole = renderer.Render(menu, {});
        terminal.Feed(whole);
        EXPECT_EQ(model::Differences(terminal, menu, {}, platform::GlyphMode::Utf8), "") << t.name;
        const std::string move = renderer.Render(moved, {});
        terminal.Feed(move);
        EXPECT_EQ(model::Differences(terminal, moved, {}, platform::GlyphMode::Utf8), "") << t.name;
        if (t.colours == platform::ColourMode::TrueColour ||
            t.colours == platform::ColourMode::Xterm256) {
            // With the colours taken out, the bytes must equal those of the 16-colour pass, so a
            // difference in cursor movement or text shows up here.
            EXPECT_EQ(platform::WithoutColours(whole), drawing[0]) << t.name;
            EXPECT_EQ(platform::WithoutColours(move), drawing[1]) << t.name;
            // Its colours take 18 bytes where 16 colours take 8, and still the whole menu
            // costs less than a curses program's in 16.
            if (t.colours == platform::ColourMode::Xterm256) {
                EXPECT_LT(whole.size(), 4923u);
            }
            // The limit of 71 bytes for the move is not applied to the modes with longer colours.
            continue;
        }
        EXPECT_LT(whole.size(), 4923u) << t.name;
        EXPECT_LE(move.size(), 71u) << t.name;
        // Empty on the first pass only, so the Linux console's drawing does not replace the
        // 16-colour one.
        if (drawing[0].empty()) {
            drawing[0] = platform::WithoutColours(whole);
            drawing[1] = platform::WithoutColours(move);
        }
    }
}

TEST_F(MainMenuTest, StatusPanelShowsEachChoiceWithItsLetterAndShadow) {
    // A line starts at column 37 and its shadow ends two columns past its last character. "Warping
    // to E1M4." has 16 characters and ends at column 52, which gives a shadowEnd of 54. The blank
    // that ends the savegame text counts as part of the line.
    const struct {
        const char* name;
        GameKind kind;
        std::function<void()> choose;
        int row;
        const char* text;
        int letterColumn;
        int shadowEnd;
    } cases[] = {
        {"record", GameKind::Doom, [] { LaunchSettings.demoToRecord = "MYDEMO"; }, 4,
         "Recording MYDEMO.LMP", 38, 58},
        {"playback", GameKind::Doom, [] { LaunchSettings.demoToPlay = "MYDEMO"; }, 4,
         "Playing MYDEMO.LMP", 37, 56},
        {"parameter file", GameKind::Doom,
         [] {
             LaunchSettings.useParameterFile = 1;
             LaunchSettings.parameterFile = "MY.PAR";
         },
         7, "Reading MY.PAR", 37, 52},
        {"level", GameKind::DoomII, [] { LaunchSettings.warpLevel = "12"; }, 10,
         "Warping to level 12.", 37, 58},
        {"episode", GameKind::Doom, [] { LaunchSettings.warpMap = "4"; }, 10, "Warping to E1M4.",
         37, 54},
        {"manual", GameKind::Hexen,
         [] {
             LaunchSettings.manualParameters = "-NOJOY";
             LaunchSettings.manualParametersLabel = "-NOJOY";
         },
         13, "Other parameters added: -NOJOY", 37, 68},
        {"savegame", GameKind::Heretic, [] { LaunchSettings.saveSlot = 3; }, 16,
         "Loading game # 3 ", 37, 55},
    };
    for (const auto& c : cases) {
        Show(c.kind, c.choose);
        const int length = static_cast<int>(std::string(c.text).size());
        EXPECT_EQ(harness::Text(c.row, 37, length), c.text) << c.name;
        for (int col = 37; col < 37 + length; ++col) {
            // The hot key's letter is the one cell in colour 15: column 38 for "Recording", whose
            // key is E, and column 37 in the other cases.
            const bool letter = col == c.letterColumn;
            EXPECT_EQ(harness::Fg(c.row, col), letter ? 15 : 0) << c.name << " column " << col;
            EXPECT_EQ(harness::Bg(c.row, col), 7) << c.name;
        }
        // The shadow begins at column 39, so column 38 and the column after its end must still
        // show the background, character 178.
        EXPECT_TRUE(harness::SpanIs(c.row + 1, 39, c.shadowEnd, 176, 7, 0)) << c.name;
        EXPECT_EQ(harness::Ch(c.row + 1, c.shadowEnd + 1), 178) << c.name;
        EXPECT_EQ(harness::Ch(c.row + 1, 38), 178) << c.name;
    }
}

TEST_F(MainMenuTest, NoStatusLineForTheDefaultWarpTarget) {
    for (GameKind kind : kGameKinds) {
        Show(kind);
        // Rows 3 to 17 take in the rows where the status lines appear, 4, 7, 10, 13 and 16, with
        // the shadow row under each.
        for (int r = 3; r <= 17; ++r) EXPECT_TRUE(harness::SpanIs(r, 37, 80, 178, 7, 0)) << r;
    }
}

// A demo played back starts where it was recorded, so the engine gets no warp and the
// panel shows none; the warp is kept for when no demo is played.
TEST_F(MainMenuTest, AWarpBesideADemoPlayedBackIsNotShown) {
    // Doom II keeps its target in warpLevel and Doom in warpEpisode and warpMap, so both forms of
    // the line are tried.
    const std::pair<GameKind, std::function<void()>> warps[] = {
        {GameKind::DoomII, [] { LaunchSettings.warpLevel = "12"; }},
        {GameKind::Doom, [] { LaunchSettings.warpMap = "4"; }},
    };
    for (const auto& [kind, warp] : warps) {
        Show(kind, [&warp] {
            warp();
            LaunchSettings.demoToPlay = "MYDEMO";
        });
        EXPECT_EQ(harness::Text(4, 37, 18), "Playing MYDEMO.LMP");
        EXPECT_TRUE(harness::SpanIs(10, 37, 80, 178, 7, 0)) << harness::Dump();
        // The hot key must be dead too, not just the line gone.
        EXPECT_FALSE(StatusLineForKey('W'));
    }
}

TEST_F(MainMenuTest, StatusLinesAnswerClicksFromLetterToLastCharacter) {
    // The mouse counts 8 units to a cell from 0: column 37 starts at x = 8 * 36 = 288 and row 4 at
    // y = 8 * 3 = 24. Rows 10 and 16 start at 72 and 120.
    Show(GameKind::Doom, [] {
        LaunchSettings.demoToRecord = "MYDEMO";  // "Recording MYDEMO.LMP": columns 37 to 56
        LaunchSettings.warpEpisode = "2";        // "Warping to E2M1.": columns 37 to 52
        LaunchSettings.saveSlot = 0;             // "Loading game # 0 ": columns 37 to 53
    });
    // The record line takes its whole last cell; the episode warp line and the savegame
    // line only the first unit of theirs (x below 409 and 417).
    const struct {
        int x, y;
        bool hit;
    } cases[] = {
        {288, 24, true},     {8 * 55, 24, true},  {8 * 55 + 7, 24, true},   {8 * 56, 24, false},
        {280, 24, false},    {288, 32, false},    {8 * 51, 72, true},       {8 * 51 + 1, 72, false},
        {8 * 52, 72, false}, {8 * 52, 120, true}, {8 * 52 + 1, 120, false}, {8 * 53, 120, false},
    };
    // Hits are paired with near misses. On row 4, 447 is the last unit of column 56 and hits,
    // while 448 is column 57 and misses; on row 10, 408 hits and 409 already misses.
    for (const auto& c : cases) {
        EXPECT_EQ(StatusLineAt(c.x, c.y).has_value(), c.hit) << c.x << "," << c.y;
    }
    EXPECT_EQ(StatusLineAt(288, 24), StatusLine::Recording);
    EXPECT_EQ(StatusLineAt(288, 120), StatusLine::Loading);
    // There is no new Show here: the answer follows the settings at the time of the call, not what
    // was last drawn.
    LaunchSettings.demoToRecord.clear();
    EXPECT_FALSE(StatusLineAt(288, 24).has_value());
}

TEST_F(MainMenuTest, HotKeysWorkOnlyWhileTheirLineShows) {
    Show(GameKind::DoomII);
    for (char key : {'R', 'E', 'P', 'W', 'O', 'L'}) EXPECT_FALSE(StatusLineForKey(key)) << key;
    // Set after the menu was drawn, which is enough because the lookup goes by the current
    // settings.
    LaunchSettings.demoToRecord = "D";
    LaunchSettings.warpLevel = "05";
    LaunchSettings.saveSlot = 2;
    EXPECT_EQ(StatusLineForKey('E'), StatusLine::Recording);
    EXPECT_EQ(StatusLineForKey('W'), StatusLine::Warp);
    EXPECT_EQ(StatusLineForKey('L'), StatusLine::Loading);
    EXPECT_FALSE(StatusLineForKey('P'));
    // R stays dead although "Recording" now has a line: R is the letter lit in the parameter file
    // line, "Reading".
    EXPECT_FALSE(StatusLineForKey('R'));
}

TEST_F(MainMenuTest, TheWarpLineKeyAndClickOpenTheWarpWhichClearsTheTarget) {
    const struct {
        GameKind kind;
        std::function<void()> choose;
        int lastX;  // the line's last character
    } games[] = {
        {GameKind::DoomII, [] { LaunchSettings.warpLevel = "12"; }, 8 * 55},
        {GameKind::Doom,
         [] {
             LaunchSettings.warpEpisode = "2";
             LaunchSettings.warpMap = "5";
         },
         8 * 51},
    };
    for (const auto& g : games) {
        // The ways are the key, the line's first character and its last; x = 288, y = 72 is column
        // 37 of row 10.
        for (const Script& way :
             {Script().Key("w"), Script().Click(288, 72), Script().Click(g.lastX, 72)}) {
            // Each way needs its own Show, since the way before it has cleared the target.
            Show(g.kind, g.choose, way);
            // The three fields go back to their defaults together, whichever of them the game
            // uses.
            EXPECT_EQ(LaunchSettings.warpLevel, "01");
            EXPECT_EQ(LaunchSettings.warpEpisode, "1");
            EXPECT_EQ(LaunchSettings.warpMap, "1");
            EXPECT_TRUE(harness::SpanIs(10, 37, 80, 178, 7, 0)) << harness::Dump();
        }
        // One column past the line's end is no part of it.
        Show(g.kind, g.choose, Script().Click(g.lastX + 8, 72));
        // Column 37 still holds the line's first letter instead of the background, so the target
        // was kept.
        EXPECT_NE(harness::Ch(10, 37), 178);
    }
}

// A terminal whose own menu takes a press never reports its release: the press on a status
// line does nothing, and keys and the next click work.
TEST_F(MainMenuTest, AStatusLinePressWhoseReleaseNeverComesLocksNothing) {
    const auto warpTo12 = [] { LaunchSettings.warpLevel = "12"; };
    // The press lands on the warp line and no release follows. Down must still move the highlight
    // from row 10 to row 11.
    Show(GameKind::DoomII, warpTo12, Script().Press(288, 72, harness::kRight).Down());
    EXPECT_EQ(LaunchSettings.warpLevel, "12");
    EXPECT_EQ(harness::Fg(11, 4), 15) << harness::Dump();
    Show(GameKind::DoomII, warpTo12,
         Script().Press(288, 72, harness::kRight).Down().Click(288, 72));
    EXPECT_EQ(LaunchSettings.warpLevel, "01");
}

TEST_F(MainMenuTest, TheWarpItemOpensEachGamesListWithThePointerHidden) {
    for (GameKind kind : kGameKinds) {
        Show(
            kind, [] {}, Script().Down().Enter());
        EXPECT_EQ(harness::Text(1, 1, 35), "Which level do you want to warp to?");
        EXPECT_FALSE(platform::MousePointerVisible());
    }
    // The point 100, 80 is column 13 of row 11, the warp item, so a click opens the list while the
    // highlight is still on row 10.
    Show(
        GameKind::Doom, [] {}, Script().Click(100, 80));
    EXPECT_EQ(harness::Text(5, 1, 12), "E1M1) Hangar");
    Show(
        GameKind::Hexen, [] {}, Script().Click(100, 80));
    EXPECT_EQ(harness::Text(3, 1, 18), "1)  Winnowing Hall");
}

TEST_F(MainMenuTest, ArrowsStopAtTheEnds) {
    Show(
        GameKind::Doom, [] {}, Script().Up());
    EXPECT_EQ(harness::Fg(10, 4), 15);
    Script down;
    // Twelve presses are more than the nine steps from row 10 to row 19, so a highlight that
    // wrapped round would not end on the last item.
    for (int i = 0; i < 12; ++i) down.Down();
    Show(
        GameKind::Doom, [] {}, down);
    EXPECT_EQ(harness::Fg(19, 4), 15);
    EXPECT_EQ(harness::Fg(18, 4), 0);
}

TEST_F(MainMenuTest, EscWithOneGameEndsWithoutClearing) {
    const auto outcome = Show(
        GameKind::Doom, [] { LaunchSettings.fast = 1; }, Script().Esc().Key(" "));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    // The flag is still 1, unlike after ESC with several games installed, which clears it.
    EXPECT_EQ(LaunchSettings.fast, 1);
}

TEST_F(MainMenuTest, EscWithSeveralGamesClearsQuietlyAndSelectsAgain) {
    tree.MakeDir("c/GAMES");
    Show(
        GameKind::Doom,
        [] {
            // `choose` runs after the records are set up for Doom alone, so this adds Hexen as a
            // second installed game, and ESC then leads to game selection.
            GameConfig.installed[Index(GameKind::Hexen)] = 1;
            GameConfig.drive[Index(GameKind::Hexen)] = "C";
            GameConfig.directory[Index(GameKind::Hexen)] = "GAMES\\";
            LaunchSettings.fast = 1;
            LaunchSettings.demoToRecord = "DEMO";
            LaunchSettings.hexenClass = "1";
            PwadList[1] = "A.WAD";
        },
        Script().Esc());
    EXPECT_EQ(harness::Text(7, 4, 45), "Please select the game you would like to use.");
    EXPECT_EQ(LaunchSettings.fast, 0);
    EXPECT_EQ(LaunchSettings.demoToRecord, "");
    EXPECT_EQ(PwadList[1], "");
    EXPECT_EQ(LaunchSettings.hexenClass, "0");  // game selection's own reset
}

TEST_F(MainMenuTest, ClearAllSettingsShowsItsMessageThenAFreshMenu) {
    Show(
        GameKind::Hexen,
        [] {
            // The class tells two resets apart: clearing the settings leaves it at "1", while game
            // selection puts it back to "0".
            LaunchSettings.hexenClass = "1";
            LaunchSettings.saveSlot = 2;
            LaunchSettings.skill = 5;
        },
        Script().Down().Down().Enter());
    EXPECT_EQ(harness::Text(19, 37, 36), "All settings cleared. Press a key...");
    EXPECT_TRUE(harness::SpanIs(20, 39, 74, 176, 7, 0));
    EXPECT_EQ(harness::Text(16, 37, 17), "Loading game # 2 ");  // the menu stays behind it
    // The settings are already cleared while the message waits, although row 16 still shows the
    // old slot. With slot 9 the savegame line is gone once the menu is redrawn.
    EXPECT_EQ(LaunchSettings.saveSlot, 9);
    EXPECT_EQ(LaunchSettings.skill, 3);
    EXPECT_EQ(LaunchSettings.hexenClass, "1");

    // A click ends the message as well as a key; the menu comes back with item 1 lit.
    Show(
        GameKind::Hexen, [] { LaunchSettings.saveSlot = 2; },
        Script().Click(30, 88).Click(100, 100));
    // The first click, y = 88, is on row 12 and chooses the clearing item; the second, on row 13,
    // just ends the message.
    EXPECT_TRUE(harness::SpanIs(16, 37, 80, 178, 7, 0));
    EXPECT_EQ(harness::Fg(10, 4), 15);
    EXPECT_EQ(harness::Fg(12, 4), 0);
}

// The click that closes the message is the message's: held while the menu comes back and
// released over "Exit Warpdeck.", it does not leave.
TEST_F(MainMenuTest, TheClickThatClosesTheMessageActsOnNothingBehindIt) {
    // The two mouse events make one click on row 19: the button goes down, then the same cell is
    // reported with no button. The press ends the message, and the release must not choose the
    // exit item that lies under it.
    const harness::RunOutcome outcome = Show(
        GameKind::DoomII, [] {},
        Script().Down().Down().Enter().MouseAtCell(19, 10, harness::kLeft).MouseAtCell(19, 10));
    EXPECT_FALSE(outcome.ended);
    EXPECT_TRUE(OnMainMenu());
    EXPECT_EQ(harness::Fg(10, 4), 15);
}

}  // namespace
