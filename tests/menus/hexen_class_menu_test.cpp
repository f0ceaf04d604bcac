/*
 * Drives the Hexen class menu with keys and clicks. Rows 10 to 12 store the class as the strings
 * "0" to "2", and row 13 returns to the options. The later tests follow the class beyond this
 * menu: into the level names of the difficulty menu, through a clear of all settings, and into the
 * arguments of the launched game.
 */
#include "menus/hexen_class_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "files/clear_settings.h"
#include "menus/options_fixture.h"

namespace {

using namespace options_test;

class HexenClassMenuTest : public OptionsTest {};

TEST_F(HexenClassMenuTest, ChoosingTheMageStoresTwoAndMovesTheMark) {
    // The highlight starts on row 10 even though class "1" is marked on row 11, so two steps down
    // reach the Mage and not the return item.
    Show(GameKind::Hexen, ScreenId::HexenClassMenu, Script().Down().Down().Enter(),
         [] { LaunchSettings.hexenClass = "1"; });
    EXPECT_EQ(LaunchSettings.hexenClass, "2");
    EXPECT_TRUE(Titled(kClassTitle));
    EXPECT_TRUE(Marked(12));
    for (int r : {10, 11, 13, 14}) EXPECT_TRUE(Unmarked(r)) << r;
    EXPECT_TRUE(Highlighted(12));
}

TEST_F(HexenClassMenuTest, APressBesideTheRowsActsOnTheHighlightedItem) {
    // Row 20 is below the menu, yet the press works like Enter on the highlighted Cleric.
    Show(GameKind::Hexen, ScreenId::HexenClassMenu, Script().Down().Click(100, Y(20)));
    EXPECT_EQ(LaunchSettings.hexenClass, "1");
    EXPECT_TRUE(Titled(kClassTitle));
    EXPECT_TRUE(Marked(11));
    Show(GameKind::Hexen, ScreenId::HexenClassMenu, Downs(3).Click(100, Y(20)));
    EXPECT_TRUE(OnOptions()) << harness::Dump();
    EXPECT_EQ(LaunchSettings.hexenClass, "0");
    // Outside the span nothing happens.
    Show(GameKind::Hexen, ScreenId::HexenClassMenu, Script().Down().Click(X(28), Y(20)));
    // Down had lit the Cleric, so an accepted press would have stored "1".
    EXPECT_EQ(LaunchSettings.hexenClass, "0");
    // On the return item's highlight, a click on a class only sets it.
    Show(GameKind::Hexen, ScreenId::HexenClassMenu, Downs(3).Click(X(4), Y(10)),
         [] { LaunchSettings.hexenClass = "2"; });
    // The class began as "2", so "0" can only come from the click on row 10.
    EXPECT_EQ(LaunchSettings.hexenClass, "0");
    EXPECT_TRUE(Titled(kClassTitle));
}

TEST_F(HexenClassMenuTest, EscapeKeepsTheClass) {
    Show(GameKind::Hexen, ScreenId::HexenClassMenu, Script().Down().Esc(),
         [] { LaunchSettings.hexenClass = "2"; });
    EXPECT_EQ(LaunchSettings.hexenClass, "2");
    EXPECT_TRUE(OnOptions());
}

TEST_F(HexenClassMenuTest, TheClericsLevelsShowInTheDifficultyMenu) {
    // Options → class → Cleric → back → difficulty.
    Show(GameKind::Hexen, ScreenId::OtherOptions,
         Downs(6).Enter().Down().Enter().Esc().Then(Downs(5)).Enter());
    // The first level of the difficulty menu now has the Cleric's name, so the class set in one
    // menu is used by the other in the same run.
    EXPECT_TRUE(Titled(kDifficultyTitle)) << harness::Dump();
    EXPECT_EQ(harness::Text(10, 4, 28), "Altar Boy                   ");
    EXPECT_EQ(harness::Text(14, 4, 28), "Pope                        ");
    EXPECT_TRUE(Marked(12));  // the skill stays 3
}

TEST_F(HexenClassMenuTest, TheClassOutlivesAClearAndReachesTheGame) {
    // Class → Mage → options → main menu → clear all settings (and a key) → run.
    Show(GameKind::Hexen, ScreenId::HexenClassMenu,
         Script().Down().Down().Enter().Esc().Esc().Down().Down().Enter().Key(" ").Enter(),
         [] { LaunchSettings.noMusic = 1; });
    const harness::GameRecord game = Game("HEXEN");
    ASSERT_TRUE(game.ran) << harness::Dump();
    // The list is compared whole: noMusic was set before the run and adds no argument, which shows
    // that the clear took place while the class stayed.
    EXPECT_EQ(game.args,
              (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-CLASS", "2", "-SKILL", "3"}));
    EXPECT_EQ(LaunchSettings.hexenClass, "2");
    ClearAllSettings(true);
    EXPECT_EQ(LaunchSettings.hexenClass, "2");
}

}  // namespace
