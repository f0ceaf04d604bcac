/*
 * Drives the difficulty menu with scripted keys and clicks, then checks both the stored skill and
 * the screen. Each test calls Show with a game, a first screen, a script and sometimes a function
 * that adjusts the settings, and reads the result from LaunchSettings and the text screen. The
 * levels stand on rows 10 to 14 and the return item on row 15, so a level's skill is its row less
 * 9. The last test follows the skill on to the game's command line.
 */
#include "menus/difficulty_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "menus/options_fixture.h"

namespace {

using namespace options_test;

class DifficultyMenuTest : public OptionsTest {};

TEST_F(DifficultyMenuTest, ChoosingALevelMovesTheMarkAndStays) {
    // Four steps down from row 10 reach row 14, the fifth level. Row 12 held the mark for the
    // default skill 3, so it must now be clear.
    Show(GameKind::Doom, ScreenId::DifficultyMenu, Downs(4).Enter());
    EXPECT_EQ(LaunchSettings.skill, 5);
    EXPECT_TRUE(Titled(kDifficultyTitle));
    EXPECT_TRUE(Marked(14));
    EXPECT_TRUE(Unmarked(12));
    EXPECT_TRUE(Highlighted(14));
    EXPECT_EQ(harness::Text(14, 4, 10), "NIGHTMARE!");
}

TEST_F(DifficultyMenuTest, EachGameAndHexenClassHasItsNames) {
    using Names = std::array<const char*, 5>;
    const Names doom = {"I'm too young to die.", "Hey, not too rough.", "Hurt me plenty.",
                        "Ultra-Violence.", "NIGHTMARE!"};
    const struct {
        GameKind kind;
        const char* hexenClass;
        Names names;
    } cases[] = {
        {GameKind::Doom, "0", doom},
        {GameKind::DoomII, "0", doom},
        {GameKind::Heretic,
         "0",
         {"Thou needeth a wet-nurse.", "Yellowbellies-r-us.", "Bringest them oneth.",
          "Thou art a smite-meister.", "Black plague possesses thee."}},
        {GameKind::Hexen, "0", {"Squire", "Knight", "Warrior", "Berserker", "Titan"}},
        {GameKind::Hexen, "1", {"Altar Boy", "Acolyte", "Priest", "Cardinal", "Pope"}},
        {GameKind::Hexen, "2", {"Apprentice", "Enchanter", "Sorcerer", "Warlock", "Archimage"}},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(Traits(c.kind).displayName) + " class " + c.hexenClass;
        Show(c.kind, ScreenId::DifficultyMenu, {},
             [&] { LaunchSettings.hexenClass = c.hexenClass; });
        const auto items = DifficultyItems();
        // Stops the test here on a wrong count, as the loop below indexes six items.
        ASSERT_EQ(items.size(), 6u) << name;
        for (size_t k = 0; k < 6; ++k) {
            const std::string text = k < 5 ? c.names[k] : "Return to options menu.";
            // Names may have at most 28 characters, or the unsigned subtraction wraps. "Squire"
            // gets 22 blanks, and "Black plague possesses thee." fills the width exactly.
            const std::string padded = text + std::string(28 - text.size(), ' ');
            EXPECT_EQ(items[k], padded) << name;
            EXPECT_EQ(harness::Text(10 + static_cast<int>(k), 4, 28), padded) << name;
            // The text covers columns 4 to 31, so column 32 is the first that must not have the
            // item's grey background.
            EXPECT_NE(harness::Bg(10 + static_cast<int>(k), 32), 7) << name;
        }
        EXPECT_EQ(LaunchSettings.skill, 3);  // the class never changes the skill
    }
}

TEST_F(DifficultyMenuTest, AClickAtTheSpansEdgeSetsTheSkill) {
    // Row 11 is the second level. A click at x 208 still hits it and sets 2; one pixel further
    // misses, and the default 3 stands.
    Show(GameKind::Doom, ScreenId::DifficultyMenu, Script().Click(208, Y(11)));
    EXPECT_EQ(LaunchSettings.skill, 2);
    Show(GameKind::Doom, ScreenId::DifficultyMenu, Script().Click(209, Y(11)));
    EXPECT_EQ(LaunchSettings.skill, 3);
    // On the return item's highlight, a click on a level still only sets it.
    Show(GameKind::Heretic, ScreenId::DifficultyMenu, Downs(5).Click(X(5), Y(11)));
    EXPECT_EQ(LaunchSettings.skill, 2);
    EXPECT_TRUE(Titled(kDifficultyTitle));
    EXPECT_TRUE(Marked(11));
    EXPECT_TRUE(Unmarked(12));
}

TEST_F(DifficultyMenuTest, EscapeKeepsTheSkillAndGoesBackToTheOptions) {
    // Down puts the highlight on skill 2, while the stored skill is 4 and the default 3. The three
    // differ, so a 4 afterwards can only be the kept value.
    Show(GameKind::Hexen, ScreenId::DifficultyMenu, Script().Down().Esc(),
         [] { LaunchSettings.skill = 4; });
    EXPECT_EQ(LaunchSettings.skill, 4);
    EXPECT_TRUE(OnOptions()) << harness::Dump();
    EXPECT_TRUE(Highlighted(10));
}

TEST_F(DifficultyMenuTest, TheChosenSkillReachesTheGame) {
    // Options → difficulty → Ultra-Violence → back → main menu → run.
    Show(GameKind::DoomII, ScreenId::OtherOptions,
         Downs(8).Enter().Then(Downs(3)).Enter().Esc().Esc().Enter());
    const harness::GameRecord game = Game("DOOM2");
    ASSERT_TRUE(game.ran) << harness::Dump();
    // Three steps down in the menu reach row 13, hence skill 4. Comparing the whole vector also
    // catches extra or reordered arguments.
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-SKILL", "4"}));
}

}  // namespace
