// Typing extra parameters, the status line that shows them, and the page that shows them
// whole.
#include <gtest/gtest.h>

#include "files/all_files.h"
#include "files/game_fixture.h"
#include "files/manual_parameters_screen.h"
#include "files/manual_parameters_viewer.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

using harness::Script;

const std::string kMarker =
    "\xDA\xC4"
    "CLICK"
    "\xC4\x10...";

class ManualParameters : public files_test::GameTest {
  protected:
    // The main menu's item "Manually add parameters." (row 17), by mouse.
    static Script ChooseItem() { return Script().Click(30, RowY(17)); }
};

TEST_F(ManualParameters, TheAnswerIsStoredUpperCasedAndTheStatusLineShowsItOrTheMarker) {
    const struct {
        const char* typed;
        const char* stored;
        std::string label;
    } cases[] = {
        {"-turbo 100", "-TURBO 100", "-TURBO 100"},
        {"-nomonsters -fast", "-NOMONSTERS -FAST", "-NOMONSTERS -FAST"},  // 17: in full
        {"-nomonsters -fast2", "-NOMONSTERS -FAST2", kMarker},            // 18: the marker
        {"   ", "   ", "   "},                                            // blanks are stored
    };
    for (const auto& c : cases) {
        UseGame(GameKind::DoomII);
        RunFrom(ScreenId::MainMenu, ChooseItem().Line(c.typed));
        EXPECT_EQ(LaunchSettings.manualParameters, c.stored) << c.typed;
        EXPECT_EQ(LaunchSettings.manualParametersLabel, c.label) << c.typed;
        const std::string line = "Other parameters added: " + c.label;
        EXPECT_EQ(harness::Text(13, 37, static_cast<int>(line.size())), line) << c.typed;
        EXPECT_EQ(harness::Fg(13, 37), 15);
        EXPECT_TRUE(
            harness::SpanIs(14, 39, static_cast<int>(c.label.size()) + 62, kShadowChar, 7, 0))
            << c.typed;
    }
}

TEST_F(ManualParameters, EnterAloneStoresNothing) {
    UseGame(GameKind::Doom);
    RunFrom(ScreenId::MainMenu, ChooseItem().Enter());
    EXPECT_EQ(LaunchSettings.manualParameters, "");
    EXPECT_TRUE(harness::SpanIs(13, 37, 80, kBackgroundChar, 7, 0));
    EXPECT_EQ(harness::Text(7, 4, 24), "Please choose an option.");
}

TEST_F(ManualParameters, TheItemClearsSetParametersWithoutAPromptAndAsksAgainAfter) {
    UseGame(GameKind::Heretic);
    LaunchSettings.manualParameters = "-NOJOY";
    LaunchSettings.manualParametersLabel = "-NOJOY";
    StartHost();  // no input: clearing must not wait for any
    EXPECT_EQ(ManualParametersScreen(), ScreenId::MainMenu);
    EXPECT_EQ(LaunchSettings.manualParameters, "");
    EXPECT_EQ(LaunchSettings.manualParametersLabel, "-NOJOY");  // only read while they are set

    StartHost(Script().Line("-nosound"));
    EXPECT_EQ(ManualParametersScreen(), ScreenId::MainMenu);
    EXPECT_EQ(LaunchSettings.manualParameters, "-NOSOUND");
    EXPECT_EQ(harness::Text(10, 3, 8), "-nosound");  // typed on row 10 of the prompt
}

TEST_F(ManualParameters, ThePromptsThirdLineNamesTheGameIn67Characters) {
    const struct {
        GameKind kind;
        const char* line;
    } cases[] = {
        {GameKind::Doom, "  that Doom doesn't support, you won't get any kind of warning.    "},
        {GameKind::DoomII, "  that Doom II doesn't support, you won't get any kind of warning. "},
        {GameKind::Heretic, "  that Heretic doesn't support, you won't get any kind of warning. "},
        {GameKind::Hexen, "  that Hexen doesn't support, you won't get any kind of warning.   "},
    };
    for (const auto& c : cases) {
        UseGame(c.kind);
        RunFrom(ScreenId::ManualParametersScreen, Script());
        EXPECT_EQ(harness::Text(4, 7, 66),
                  "        Please enter the parameter(s) that you wish to use.       ");
        EXPECT_EQ(harness::Text(5, 7, 66),
                  "  Note: Warpdeck doesn't check them, so if you enter a parameter  ");
        // The 67th character, at column 73, lies under the box's right shadow.
        EXPECT_EQ(harness::Text(6, 7, 66), std::string(c.line).substr(0, 66));
        EXPECT_EQ(harness::Ch(6, 73), kShadowChar);
        EXPECT_TRUE(harness::SpanIs(9, 2, 77, ' ', 0, 7));  // the input box, rows 9 to 11
        EXPECT_TRUE(harness::SpanIs(12, 4, 79, kShadowChar, 7, 0));
        EXPECT_EQ(platform::Screen().row, 10);
        EXPECT_EQ(platform::Screen().column, 3);
    }
}

TEST_F(ManualParameters, TheClickAndTheOKeyOpenThePageWithTheWholeText) {
    const std::string full = "-NOMONSTERS -FAST -TURBO 120 -TIMER 20";
    const int last = 8 * static_cast<int>(kMarker.size()) + 479;  // x of its last character
    for (const Script& open : {Script().Click(288, 96), Script().Click(last, 96), Script().Key("o"),
                               Script().Key("O")}) {
        UseGame(GameKind::DoomII);
        LaunchSettings.manualParameters = full;
        LaunchSettings.manualParametersLabel = kMarker;
        RunFrom(ScreenId::MainMenu, Script(open).Click(100, 100));  // a click does not end it
        EXPECT_EQ(harness::Text(1, 1, 32), "You have added these parameters:");
        EXPECT_EQ(harness::Text(2, 1, static_cast<int>(full.size())), full);
        EXPECT_TRUE(harness::SpanIs(25, 1, 80, ' ', 0, 7));  // the whole screen is grey
        EXPECT_TRUE(harness::SpanIs(1, 33, 80, ' ', 0, 7));
    }
    // One column past the marker's last character is not the line.
    UseGame(GameKind::DoomII);
    LaunchSettings.manualParameters = full;
    LaunchSettings.manualParametersLabel = kMarker;
    RunFrom(ScreenId::MainMenu, Script().Click(last + 1, 96));
    EXPECT_EQ(harness::Text(7, 4, 24), "Please choose an option.");

    // A key ends the page, and the main menu comes back.
    RunFrom(ScreenId::ManualParametersViewer, Script().Key("x"));
    EXPECT_EQ(harness::Text(13, 37, 36), "Other parameters added: " + kMarker);
}

TEST_F(ManualParameters, TheGameGetsThemRightAfterDevparmAndAnEchoOnItsInput) {
    UseGame(GameKind::DoomII);
    PwadList[1] = "A.WAD";
    RunFrom(ScreenId::MainMenu, ChooseItem().Line("-nojoy -timer 5").Enter());
    const auto game = Game(ActiveGame.exeName);
    ASSERT_TRUE(game.ran) << harness::Dump();
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-NOJOY", "-TIMER", "5", "-WARP",
                                                   "01", "-FILE", "A.WAD", "-SKILL", "3"}));
    EXPECT_EQ(game.stdinText, "ECHO is off.\r\n");
}

// Nothing between the batch line and the game treats the text as a shell would: each word
// arrives as typed (upper-cased), and no command inside it runs. Double quotes only group,
// as DOS programs' own start-up code takes them.
TEST_F(ManualParameters, ShellMetacharactersReachTheGameLiterallyWordByWord) {
    UseGame(GameKind::Doom);
    const auto before = files_test::AllFiles(tree.path());
    RunFrom(ScreenId::MainMenu,
            ChooseItem().Line("$(touch x) ; ls | cat > out `touch y` && %path% 'q' \"r\"").Enter());
    const auto game = Game(ActiveGame.exeName);
    ASSERT_TRUE(game.ran) << harness::Dump();
    EXPECT_EQ(game.args, (std::vector<std::string>{
                             "-DEVPARM", "$(TOUCH", "X)",     ";",  "LS",     "|",      "CAT",
                             ">",        "OUT",     "`TOUCH", "Y`", "&&",     "%PATH%", "'Q'",
                             "R",        "-WARP",   "1",      "1",  "-SKILL", "3"}));
    auto after = files_test::AllFiles(tree.path());
    for (const char* record : {".args", ".cwd", ".stdin"}) {
        after.erase(tree.path() + "/records/" + ActiveGame.exeName + record);
    }
    EXPECT_EQ(after, before);
}

}  // namespace
