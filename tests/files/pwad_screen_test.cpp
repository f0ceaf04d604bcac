/*
 * Runs the PWAD menu, file prompt and remove screen with scripted keys and clicks, then checks
 * three things: the cells on the screen, the names in PwadList and the files in the game
 * directory. A test puts files and names in place, calls RunFrom with a starting screen and a
 * script, and looks at what is left when the script has been played. PwadList is global and keeps
 * its names from one RunFrom to the next within a test, so a later run starts from what an earlier
 * one stored. The starting list matters: with no names the screen opens at the prompt, with names
 * at its menu, where one more key is needed to reach the prompt.
 */
#include "files/pwad_screen.h"

#include <gtest/gtest.h>

#include "files/game_fixture.h"
#include "platform/dos/directory.h"
#include "ui/screen_kit.h"

namespace {

using harness::Script;
using harness::SpanIs;
using harness::Text;

// Both lines are padded to 66 columns, because OnPrompt compares the full width from column 7 and
// so also checks the blanks around the text.
const std::string kPromptLine1 =
    "   Please enter the file name of the PWAD that you want to load,  ";
const std::string kPromptLine2 =
    "            /D to search for *.WAD, or ENTER to exit.             ";

class PwadScreenTest : public files_test::GameTest {
  protected:
    void SetUp() override { UseGame(GameKind::DoomII); }

    // PwadList counts from 1, so names[0] goes to slot 1. Slots past the given names are left
    // alone: setting one name over a list of three would keep the old second and third.
    static void SetNames(const std::vector<std::string>& names) {
        for (size_t k = 0; k < names.size(); ++k) PwadList[static_cast<int>(k) + 1] = names[k];
    }
    // Drops empty slots at the end but not between names, so a gap left by a removal shows: slots
    // A.WAD, empty, C.WAD come back as three entries and fail a comparison with two.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int k = 1; k <= 9; ++k) names.push_back(PwadList[k]);
        while (!names.empty() && names.back().empty()) names.pop_back();
        return names;
    }
    static bool OnPrompt() {
        return Text(4, 7, 66) == kPromptLine1 && Text(5, 7, 66) == kPromptLine2;
    }
    // The main menu has "Please choose an option." in these same cells, so the verb alone tells
    // the two menus apart here.
    static bool OnPwadMenu() { return Text(7, 4, 24) == "Please select an option."; }
    static bool OnRemoveScreen() { return Text(7, 4, 18) == "Remove which PWAD?"; }
};

TEST_F(PwadScreenTest, AnEmptyListGoesStraightToThePromptAndEnterGoesBackToTheMainMenu) {
    // Item 4 of the main menu.
    RunFrom(ScreenId::MainMenu, Script().Down().Down().Down().Enter());
    EXPECT_TRUE(OnPrompt()) << harness::Dump();
    EXPECT_EQ(platform::Screen().row, 9);  // the cursor in the input box
    EXPECT_EQ(platform::Screen().column, 3);

    // One Enter is enough here, since an empty list skips the menu and the key is already the
    // empty answer to the prompt.
    RunFrom(ScreenId::PwadScreen, Script().Enter());
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();
    EXPECT_TRUE(Names().empty());
}

// Woof cannot open a file whose name holds a backslash: chosen for Woof, the file is not
// added, and the screen says why and what to do; any other engine takes it.
TEST_F(PwadScreenTest, AFileWoofCannotOpenIsRefusedWhereItIsChosen) {
    // The backslash is part of the host's file name. Typed at a DOS prompt it would separate a
    // directory from a file, so the test has to type the DOS alias instead.
    const std::string path = WriteGameFile("a\\b.wad", "PWAD");
    // gameDir ends in a separator, which substr cuts off to pass the directory itself.
    const std::string alias =
        platform::DosNameOfHostEntry(tree.Host(gameDir.substr(0, gameDir.size() - 1)), "a\\b.wad");
    // An empty alias would be typed as a bare Enter, which leaves the prompt, and the check for an
    // empty list below would then pass without testing the refusal.
    ASSERT_FALSE(alias.empty());
    ActiveGame.engine = {EngineFamily::Woof, "woof"};
    RunFrom(ScreenId::PwadFilePrompt, Script().Line(alias));
    // The box names the file as the host does, not by the alias that was typed, so the user can
    // see the backslash it complains about.
    const std::string first = " woof cannot open a\\b.wad: ";
    const std::string last = " Give the file a name without one (a link of another name will do). ";
    EXPECT_EQ(Text(10, 4, static_cast<int>(first.size())), first) << harness::Dump();
    EXPECT_EQ(Text(12, 4, static_cast<int>(last.size())), last);
    EXPECT_EQ(harness::Bg(11, 4), 7);
    EXPECT_TRUE(Names().empty());
    RunFrom(ScreenId::PwadFilePrompt, Script().Line(alias).Key(" "));
    EXPECT_TRUE(OnPrompt()) << "nothing listed, the prompt again";

    ActiveGame.engine = {EngineFamily::Crispy, "crispy-doom"};
    RunFrom(ScreenId::PwadFilePrompt, Script().Line(alias));
    // The list keeps the DOS alias, not the host's name with the backslash.
    EXPECT_EQ(Names(), std::vector<std::string>{alias});
}

TEST_F(PwadScreenTest, WithNamesEnterAtThePromptGoesBackToThePwadMenu) {
    SetNames({"A.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Enter().Enter());  // Add, then an empty answer
    EXPECT_TRUE(OnPwadMenu()) << harness::Dump();
    EXPECT_EQ(Names(), std::vector<std::string>{"A.WAD"});
}

TEST_F(PwadScreenTest, TypedNamesAreUpperCasedAndGetWadWhenTheyHaveNoDot) {
    WriteGameFile("doom1.wad", "PWAD");  // names are looked up ignoring case
    WriteGameFile("MAPS.DAT", "PWAD");
    WriteGameFile("LONGNAME.WAD", "PWAD");
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"doom1", "DOOM1.WAD"}, {"maps.dat", "MAPS.DAT"}, {"LongName.wad", "LONGNAME.WAD"}};
    for (const auto& c : cases) {
        // Without this the second case would find DOOM1.WAD listed, open at the menu instead of
        // the prompt, and the typed name would go to the wrong screen.
        PwadList = {};
        RunFrom(ScreenId::PwadScreen, Script().Line(c.typed));
        EXPECT_EQ(Names(), std::vector<std::string>{c.stored}) << c.typed;
        EXPECT_TRUE(OnPwadMenu()) << c.typed;
        // The list box is 12 columns wide, the length of a full 8.3 name: DOOM1.WAD is followed by
        // three blanks, LONGNAME.WAD by none.
        EXPECT_EQ(Text(6, 40, 12), (std::string(c.stored) + "            ").substr(0, 12));
    }
}

TEST_F(PwadScreenTest, ARefusedNameShowsItsBoxStoresNothingAndLeavesTheDirectoryAlone) {
    WriteGameFile("EMPTY.WAD", "");
    // This file exists, so "longname9" must be refused for the name itself and not for a failed
    // search. "abcdefghi.wad" shows the same from the other side: it is absent, yet gets the box
    // for an invalid name.
    WriteGameFile("LONGNAME9.WAD", "PWAD");
    const auto before = GameDirNames();
    const struct {
        const char* typed;
        const char* box;
    } cases[] = {
        {"missing", " Cannot find file. "},       {"empty", " Cannot find file. "},
        {"nodir\\x.wad", " Cannot find file. "},  {"longname9", " Invalid filename. "},
        {"abcdefghi.wad", " Invalid filename. "},
    };
    for (const auto& c : cases) {
        RunFrom(ScreenId::PwadScreen, Script().Line(c.typed));
        // Both messages are 19 columns wide with their blanks, filling columns 32 to 50; the
        // shadow below is one row down and two columns right, 34 to 52.
        EXPECT_EQ(Text(15, 32, 19), c.box) << c.typed;
        EXPECT_TRUE(SpanIs(16, 34, 52, kShadowChar, 7, 0)) << c.typed;
        EXPECT_TRUE(Names().empty()) << c.typed;
        // Looking a name up must not create the file, even when it is missing.
        EXPECT_EQ(GameDirNames(), before) << c.typed;
    }
    // After the box the screen is entered anew: the prompt again with an empty list, the
    // PWAD menu with names.
    RunFrom(ScreenId::PwadScreen, Script().Line("missing").Key(" "));
    EXPECT_TRUE(OnPrompt()) << harness::Dump();
    SetNames({"A.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Enter().Line("missing").Key(" "));
    EXPECT_TRUE(OnPwadMenu()) << harness::Dump();
    EXPECT_EQ(Names(), std::vector<std::string>{"A.WAD"});
}

TEST_F(PwadScreenTest, SlashDListsTheWadsAndComesBackToThePromptEvenWithNames) {
    WriteGameFile("MYWAD.WAD", "PWAD");
    WriteGameFile("OTHER.TXT", "text");
    SetNames({"A.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Enter().Line("/d"));
    const std::string screen = harness::Dump();
    EXPECT_NE(screen.find("MYWAD.WAD"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("OTHER.TXT"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press any key to continue..."), std::string::npos) << screen;

    // Unlike the box for a refused name, which leads back to the menu when names are listed, the
    // listing returns to the prompt, so a name can be typed straight after its key.
    RunFrom(ScreenId::PwadScreen, Script().Enter().Line("/d").Key(" "));
    EXPECT_TRUE(OnPrompt()) << harness::Dump();
    RunFrom(ScreenId::PwadScreen, Script().Enter().Line("/d").Key(" ").Line("mywad"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.WAD", "MYWAD.WAD"}));
}

TEST_F(PwadScreenTest, TheMenuAndTheListBoxWithTheirShadows) {
    SetNames({"A.WAD", "BB.WAD", "CCCCCCCC.WAD"});
    RunFrom(ScreenId::PwadScreen, Script());
    EXPECT_EQ(Text(10, 4, 22), "Add a PWAD.           ");
    EXPECT_EQ(Text(11, 4, 22), "Remove a PWAD.        ");
    EXPECT_EQ(Text(12, 4, 22), "Return to main menu.  ");
    EXPECT_EQ(harness::Fg(10, 4), 15);  // highlighted
    EXPECT_EQ(harness::Bg(10, 4), 0);
    EXPECT_EQ(harness::Fg(11, 4), 0);
    EXPECT_EQ(harness::Bg(12, 25), 7);
    // Shadows lie one row down and two columns right of their box. The 24 columns of the question
    // fill 4 to 27, so its shadow is 6 to 29; the menu fills 4 to 25 on rows 10 to 12, so its
    // shadow is 6 to 27 on row 13 and 26 to 27 beside rows 11 and 12.
    EXPECT_TRUE(SpanIs(8, 6, 29, kShadowChar, 7, 0));
    EXPECT_TRUE(SpanIs(13, 6, 27, kShadowChar, 7, 0));
    EXPECT_TRUE(SpanIs(11, 26, 27, kShadowChar, 7, 0));
    EXPECT_TRUE(SpanIs(12, 26, 27, kShadowChar, 7, 0));
    // The cells right of the top row and below the left edge stay background, which shows that the
    // shadow is shifted and not a frame.
    EXPECT_EQ(harness::Ch(10, 26), kBackgroundChar);
    EXPECT_EQ(harness::Ch(13, 5), kBackgroundChar);

    EXPECT_EQ(Text(6, 40, 12), "A.WAD       ");
    EXPECT_EQ(Text(7, 40, 12), "BB.WAD      ");
    EXPECT_EQ(Text(8, 40, 12), "CCCCCCCC.WAD");
    for (int row = 6; row <= 8; ++row) EXPECT_EQ(harness::Bg(row, 51), 7) << row;
    EXPECT_EQ(harness::Ch(5, 40), kBackgroundChar);
    EXPECT_TRUE(SpanIs(9, 42, 53, kShadowChar, 7, 0));
    EXPECT_EQ(harness::Ch(9, 41), kBackgroundChar);
    for (int row = 7; row <= 9; ++row) EXPECT_TRUE(SpanIs(row, 52, 53, kShadowChar, 7, 0));
    EXPECT_EQ(harness::Ch(6, 52), kBackgroundChar);
    EXPECT_EQ(harness::Ch(10, 40), kBackgroundChar);
}

TEST_F(PwadScreenTest, RemovingTheSecondOfThreeClosesTheGap) {
    SetNames({"A.WAD", "B.WAD", "C.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Down().Enter());
    ASSERT_TRUE(OnRemoveScreen()) << harness::Dump();
    EXPECT_TRUE(SpanIs(8, 6, 23, kShadowChar, 7, 0));
    // The number takes four columns before the 12 of the name, so this box ends at column 55 where
    // the menu's list ends at 51, and its side shadow moves to 56 and 57.
    EXPECT_EQ(Text(6, 40, 16), " 1) A.WAD       ");
    EXPECT_EQ(Text(8, 40, 16), " 3) C.WAD       ");
    EXPECT_EQ(harness::Bg(8, 55), 7);
    for (int row = 7; row <= 9; ++row) EXPECT_TRUE(SpanIs(row, 56, 57, kShadowChar, 7, 0));
    EXPECT_TRUE(SpanIs(9, 42, 56, kShadowChar, 7, 0));

    // The run above stopped at the question and removed nothing, so this one starts again with all
    // three names.
    RunFrom(ScreenId::PwadScreen, Script().Down().Enter().Key("2"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A.WAD", "C.WAD"}));
    ASSERT_TRUE(OnPwadMenu()) << harness::Dump();
    EXPECT_EQ(Text(6, 40, 12), "A.WAD       ");
    EXPECT_EQ(Text(7, 40, 12), "C.WAD       ");
    EXPECT_TRUE(SpanIs(8, 42, 53, kShadowChar, 7, 0));  // the box now ends on row 7
    EXPECT_EQ(harness::Ch(8, 40), kBackgroundChar);
}

TEST_F(PwadScreenTest, TheOnlyNameIsRemovedWithoutAQuestion) {
    SetNames({"A.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Down().Enter());
    EXPECT_TRUE(Names().empty());
    // An emptied list leads to the main menu here, although entering the screen with an empty list
    // would open the prompt.
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();
}

TEST_F(PwadScreenTest, NineNamesMakeAddAskWhichToRemove) {
    std::vector<std::string> nine;
    for (char c = 'A'; c <= 'I'; ++c) nine.push_back(std::string(1, c) + ".WAD");
    SetNames(nine);
    RunFrom(ScreenId::PwadScreen, Script().Enter());
    ASSERT_TRUE(OnRemoveScreen()) << harness::Dump();
    // Names start on row 6, so the ninth is on row 14 and the shadow on row 15; row 16 must be
    // untouched background.
    EXPECT_EQ(Text(14, 40, 16), " 9) I.WAD       ");
    EXPECT_TRUE(SpanIs(15, 42, 56, kShadowChar, 7, 0));
    EXPECT_EQ(harness::Ch(16, 42), kBackgroundChar);

    RunFrom(ScreenId::PwadScreen, Script().Enter().Key("1"));
    EXPECT_EQ(Names().front(), "B.WAD");
    EXPECT_EQ(Names().size(), 8u);
}

TEST_F(PwadScreenTest, OnTheRemoveScreenOnlyListedNumbersAndEscCount) {
    SetNames({"A.WAD", "B.WAD", "C.WAD"});
    // 7 and 0 are digits on either side of the listed 1 to 3; the arrow and Enter, which work the
    // menu before it, must do nothing here.
    for (const std::string& key : {std::string("7"), std::string("0"), std::string("x"),
                                   harness::key::kDown, harness::key::kEnter}) {
        RunFrom(ScreenId::PwadScreen, Script().Down().Enter().Key(key));
        EXPECT_TRUE(OnRemoveScreen()) << harness::Dump();
        EXPECT_EQ(Names().size(), 3u);
    }
    // Esc still works after the ignored 7, so a wrong key neither ends the question nor blocks the
    // next one.
    RunFrom(ScreenId::PwadScreen, Script().Down().Enter().Key("7").Esc());
    EXPECT_TRUE(OnPwadMenu()) << harness::Dump();
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(PwadScreenTest, ALongNameIsShownWholeOnTheRemoveScreen) {
    // The name ends in a dot, so no .WAD is added. At 14 characters it is wider than the 12
    // columns a name usually gets, and the row grows to 4 + 14 = 18.
    WriteGameFile("ABCDEFGHIJKLM.", "PWAD");
    SetNames({"A.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Enter().Line("abcdefghijklm.").Down().Enter());
    ASSERT_EQ(Names(), (std::vector<std::string>{"A.WAD", "ABCDEFGHIJKLM."}));
    EXPECT_EQ(Text(7, 40, 18), " 2) ABCDEFGHIJKLM.");
}

TEST_F(PwadScreenTest, ClicksCountFromColumnFourToTwentyFive) {
    SetNames({"A.WAD"});
    // Clicks are in pixels, eight to a cell, counted from 0 while cells count from 1: x 199 is
    // column 199 / 8 + 1 = 25 and y 88 is row 12, "Return to main menu.".
    RunFrom(ScreenId::PwadScreen, Script().Click(199, 88));
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();
    // x 200 is column 26 and x 16 is column 3, one cell outside the menu on each side, so the
    // screen stays.
    RunFrom(ScreenId::PwadScreen, Script().Click(200, 88).Click(16, 88));
    EXPECT_TRUE(OnPwadMenu()) << harness::Dump();
    // The top left cell of the menu, column 4 on row 10, picks "Add a PWAD."; y 80 in the next run
    // is row 11, "Remove a PWAD.".
    RunFrom(ScreenId::PwadScreen, Script().Click(24, 72));
    EXPECT_TRUE(OnPrompt()) << harness::Dump();
    RunFrom(ScreenId::PwadScreen, Script().Click(100, 80));
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();  // the only name removed
    EXPECT_TRUE(Names().empty());
}

TEST_F(PwadScreenTest, EscOnTheMenuGoesBackToTheMainMenu) {
    SetNames({"A.WAD"});
    RunFrom(ScreenId::PwadScreen, Script().Esc());
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();
    EXPECT_EQ(Names(), std::vector<std::string>{"A.WAD"});
}

TEST_F(PwadScreenTest, TheGameGetsFileWithTheNamesInOrder) {
    WriteGameFile("FIRST.WAD", "PWAD");
    WriteGameFile("SECOND.WAD", "PWAD");
    // The first name is typed at the prompt the empty list opens; then Enter picks Add for the
    // second, two Downs and Enter return to the main menu, and the last Enter starts the game.
    RunFrom(ScreenId::MainMenu, Script()
                                    .Down()
                                    .Down()
                                    .Down()
                                    .Enter()
                                    .Line("second")
                                    .Enter()
                                    .Line("first.wad")
                                    .Down()
                                    .Down()
                                    .Enter()
                                    .Enter());
    const auto game = Game("DOOM2");
    ASSERT_TRUE(game.ran) << harness::Dump();
    // SECOND.WAD was added first and stays first, so the order is that of adding and not of the
    // alphabet.
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-FILE", "SECOND.WAD",
                                                   "FIRST.WAD", "-SKILL", "3"}));
}

}  // namespace
