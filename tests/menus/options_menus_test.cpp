/*
 * Drives the options screen for the four games and checks its items, its toggles and the ways out
 * of it. Show starts there with fresh settings, the script moves the highlight or clicks, and the
 * result is read from the screen and from the flags in LaunchSettings. Items begin on row 10, so
 * an item is reached with row - 10 presses of Down, and the same item can sit on different rows
 * because the games offer different lists. Pointers to members let one loop go through the flags.
 */
#include "menus/options_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/options_fixture.h"

namespace {

using namespace options_test;
using Flag = int LaunchSettingsRecord::*;
using LS = LaunchSettingsRecord;

class OptionsMenus : public OptionsTest {};

TEST_F(OptionsMenus, EveryItemOfEveryGameIsThirtyEightWideAndShownAtColumnFour) {
    // The last six items of Doom and Doom II, on rows 14 to 19. Heretic and Hexen list their eight
    // items in full below.
    const std::vector<std::string> kDoomTail = {"Make enemies respawn.",
                                                "Make your marine run faster.",
                                                "Create a command line parameter file.",
                                                "Read a command line parameter file.",
                                                "Select difficulty level.",
                                                "Return to main menu."};
    const struct {
        GameKind kind;
        std::vector<std::string> texts;  // before padding
    } cases[] = {
        {GameKind::Doom,
         {"Make enemies faster and tougher.", "Play Doom without monsters.",
          "Play Doom without background music.", "Play Doom without sound effects."}},
        {GameKind::DoomII,
         {"Make enemies faster and tougher.", "Play Doom II without monsters.",
          "Play Doom II without background music.", "Play Doom II without sound effects."}},
        {GameKind::Heretic,
         {"Play Heretic without monsters.", "Play Heretic without background music.",
          "Play Heretic without sound effects.", "Make enemies respawn.",
          "Create a command line parameter file.", "Read a command line parameter file.",
          "Select difficulty level.", "Return to main menu."}},
        {GameKind::Hexen,
         {"Play Hexen without monsters.", "Play Hexen without background music.",
          "Play Hexen without sound effects.", "Create a command line parameter file.",
          "Read a command line parameter file.", "Select difficulty level.",
          "Select character class.", "Return to main menu."}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> texts = c.texts;
        // Four texts mark a Doom game, whose list is completed here to ten. A Heretic or Hexen
        // list cut to four entries would wrongly get this tail too.
        if (texts.size() == 4) texts.insert(texts.end(), kDoomTail.begin(), kDoomTail.end());
        Show(c.kind, ScreenId::OtherOptions);
        // Takes no argument and answers for the game that is active, so it must come after Show.
        const std::vector<std::string> items = OptionsMenuItems();
        // Ends the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(items.size(), texts.size()) << Traits(c.kind).displayName;
        for (size_t k = 0; k < items.size(); ++k) {
            const int row = 10 + static_cast<int>(k);
            EXPECT_EQ(items[k].size(), 38u) << items[k];
            // Needs a text of at most 38 characters: the subtraction is unsigned and would wrap to
            // a huge count for a longer one.
            EXPECT_EQ(items[k], texts[k] + std::string(38 - texts[k].size(), ' '));
            EXPECT_EQ(harness::Text(row, 4, 38), items[k]) << harness::Dump();
            // Column 41 is the item's last cell. Row 10 has the highlight and so background 0, the
            // other rows 7.
            EXPECT_EQ(harness::Bg(row, 41), row == 10 ? 0 : 7) << row;
            EXPECT_NE(harness::Bg(row, 42), 7) << row;  // the item ends at column 41
        }
        EXPECT_TRUE(Highlighted(10));
        EXPECT_TRUE(Titled(kOptionsTitle));
    }
    // The name and its filler: Doom's 27 characters and eleven blanks, Doom II's 30 and
    // eight; Heretic's music item fills the width without a blank.
    Show(GameKind::Doom, ScreenId::OtherOptions);
    EXPECT_EQ(harness::Text(11, 4, 38), "Play Doom without monsters.           ");
    Show(GameKind::DoomII, ScreenId::OtherOptions);
    EXPECT_EQ(harness::Text(11, 4, 38), "Play Doom II without monsters.        ");
    Show(GameKind::Heretic, ScreenId::OtherOptions);
    EXPECT_EQ(harness::Text(11, 4, 38), "Play Heretic without background music.");
}

// One toggle: the row of its item and the one flag that choosing it may change.
struct ToggleCase {
    GameKind kind;
    int row;
    Flag flag;
};
// Heretic and Hexen have no item for `fast`, so their rows run one ahead of Doom's: noMonsters is
// on row 11 for Doom and on row 10 for Heretic. For Doom II two rows are taken as samples.
const ToggleCase kToggles[] = {
    {GameKind::Doom, 10, &LS::fast},          {GameKind::Doom, 11, &LS::noMonsters},
    {GameKind::Doom, 12, &LS::noMusic},       {GameKind::Doom, 13, &LS::noSfx},
    {GameKind::Doom, 14, &LS::respawn},       {GameKind::Doom, 15, &LS::turbo},
    {GameKind::DoomII, 11, &LS::noMonsters},  {GameKind::DoomII, 15, &LS::turbo},
    {GameKind::Heretic, 10, &LS::noMonsters}, {GameKind::Heretic, 11, &LS::noMusic},
    {GameKind::Heretic, 12, &LS::noSfx},      {GameKind::Heretic, 13, &LS::respawn},
    {GameKind::Hexen, 10, &LS::noMonsters},   {GameKind::Hexen, 11, &LS::noMusic},
    {GameKind::Hexen, 12, &LS::noSfx},
};
// The whole set of toggle flags, gone through to show that a toggle leaves the other five alone.
const Flag kAllFlags[] = {&LS::fast,  &LS::noMonsters, &LS::noMusic,
                          &LS::noSfx, &LS::respawn,    &LS::turbo};

TEST_F(OptionsMenus, EachToggleSetsAndClearsItsFlagAloneWithItsMark) {
    for (const ToggleCase& c : kToggles) {
        const std::string name =
            std::string(Traits(c.kind).displayName) + " row " + std::to_string(c.row);
        // Row 15, for example, takes five presses of Down from row 10, then Enter.
        Show(c.kind, ScreenId::OtherOptions, Downs(c.row - 10).Enter());
        EXPECT_TRUE(OnOptions()) << name;
        EXPECT_TRUE(Highlighted(c.row)) << name;  // the highlight stays where it was
        // The comparison gives true for the chosen flag alone, so that one must be exactly 1 and
        // the others 0.
        for (Flag flag : kAllFlags) EXPECT_EQ(LaunchSettings.*flag, flag == c.flag) << name;
        EXPECT_TRUE(Marked(c.row)) << name;
        // Runs to row 19 for the shorter menus too: below their last item, column 2 must show
        // plain background.
        for (int r = 10; r <= 19; ++r) {
            EXPECT_EQ(Unmarked(r), r != c.row) << name << " row " << r;
        }

        // Starts over from cleared settings, so the first Enter sets the flag and the second
        // clears it.
        Show(c.kind, ScreenId::OtherOptions, Downs(c.row - 10).Enter().Enter());
        EXPECT_EQ(LaunchSettings.*c.flag, 0) << name;
        EXPECT_TRUE(Unmarked(c.row)) << name;
    }
}

TEST_F(OptionsMenus, FlagsSetEarlierShowOnEntryAndOnlyTheMenusOwnFlagsShow) {
    Show(GameKind::Doom, ScreenId::OtherOptions, {}, [] { LaunchSettings.noMusic = 1; });
    EXPECT_TRUE(Marked(12));
    EXPECT_TRUE(Unmarked(10));
    EXPECT_TRUE(Unmarked(11));

    // Sets flags that Heretic and Hexen have no item for as well; these must not bring up a mark
    // on some other row.
    const auto setAll = [] {
        for (Flag flag : kAllFlags) LaunchSettings.*flag = 1;
    };
    const struct {
        GameKind kind;
        int lastToggleRow;
    } games[] = {{GameKind::Doom, 15}, {GameKind::Heretic, 13}, {GameKind::Hexen, 12}};
    for (const auto& g : games) {
        Show(g.kind, ScreenId::OtherOptions, {}, setAll);
        for (int r = 10; r <= 19; ++r) {
            // The toggles come first in the menu, so the marks end at lastToggleRow: the items for
            // parameter files, difficulty, class and return carry none.
            EXPECT_EQ(Marked(r), r <= g.lastToggleRow) << Traits(g.kind).exeName << r;
        }
    }
}

TEST_F(OptionsMenus, HereticAndHexenNeverTouchTheFlagsTheyDoNotOffer) {
    const struct {
        GameKind kind;
        int lastToggleRow;
        std::vector<Flag> untouched;
    } games[] = {
        {GameKind::Heretic, 13, {&LS::fast, &LS::turbo}},
        {GameKind::Hexen, 12, {&LS::fast, &LS::respawn, &LS::turbo}},
    };
    for (const auto& g : games) {
        // Starting from 0 shows that the menu does not set these flags, and starting from 1 that
        // it does not clear them.
        for (int preset : {0, 1}) {
            // Every toggle of the menu chosen once, by key and by click.
            Script script;
            // Enter toggles the row and Down moves on, so the keys go through rows 10 to
            // lastToggleRow. The clicks then toggle the same rows again, wherever the highlight
            // ended.
            for (int r = 10; r <= g.lastToggleRow; ++r) script.Enter().Down();
            for (int r = 10; r <= g.lastToggleRow; ++r) script.Click(X(10), Y(r));
            Show(g.kind, ScreenId::OtherOptions, script, [&] {
                for (Flag flag : g.untouched) LaunchSettings.*flag = preset;
            });
            for (Flag flag : g.untouched) EXPECT_EQ(LaunchSettings.*flag, preset);
            EXPECT_EQ(LaunchSettings.noMonsters, 0);  // chosen twice
        }
    }
}

TEST_F(OptionsMenus, EscapeGoesToTheMainMenuAndUndoesNothing) {
    // Down and Enter set noMonsters on row 11. After ESC both that flag and the turbo set
    // beforehand must remain.
    Show(GameKind::DoomII, ScreenId::OtherOptions, Script().Down().Enter().Esc(),
         [] { LaunchSettings.turbo = 1; });
    EXPECT_TRUE(OnMainMenu()) << harness::Dump();
    EXPECT_EQ(LaunchSettings.noMonsters, 1);
    EXPECT_EQ(LaunchSettings.turbo, 1);
    for (Flag flag : {&LS::fast, &LS::noMusic, &LS::noSfx, &LS::respawn}) {
        EXPECT_EQ(LaunchSettings.*flag, 0);
    }
    // A flag set before is cleared by its item, and stays so.
    Show(GameKind::DoomII, ScreenId::OtherOptions, Script().Down().Enter().Esc(),
         [] { LaunchSettings.noMonsters = 1; });
    // The item flips the flag it finds: starting from 1, the same keys end at 0.
    EXPECT_EQ(LaunchSettings.noMonsters, 0);
}

TEST_F(OptionsMenus, ArrowsStopAtTheFirstAndTheReturnItem) {
    const struct {
        GameKind kind;
        int returnRow;
    } games[] = {{GameKind::Doom, 19}, {GameKind::Heretic, 17}, {GameKind::Hexen, 17}};
    for (const auto& g : games) {
        Show(g.kind, ScreenId::OtherOptions, Script().Up());
        EXPECT_TRUE(Highlighted(10));
        // Twelve presses exceed the longest way down, nine steps in Doom's ten items, so the
        // highlight must have stopped at the return item.
        Show(g.kind, ScreenId::OtherOptions, Downs(12));
        EXPECT_TRUE(Highlighted(g.returnRow));
        EXPECT_EQ(harness::Text(g.returnRow, 4, 20), "Return to main menu.");
        Show(g.kind, ScreenId::OtherOptions, Downs(12).Enter());
        EXPECT_TRUE(OnMainMenu()) << harness::Dump();
    }
}

TEST_F(OptionsMenus, DifficultyAndClassItemsLeadToTheirMenus) {
    // Eight steps from row 10 lead to row 18, Doom's difficulty item. Heretic has it on row 16 and
    // Hexen on row 15, with the class item on row 16 after it.
    Show(GameKind::Doom, ScreenId::OtherOptions, Downs(8).Enter());
    EXPECT_TRUE(Titled(kDifficultyTitle)) << harness::Dump();
    Show(GameKind::Heretic, ScreenId::OtherOptions, Script().Click(X(4), Y(16)));
    EXPECT_TRUE(Titled(kDifficultyTitle)) << harness::Dump();
    Show(GameKind::Hexen, ScreenId::OtherOptions, Downs(5).Enter());
    EXPECT_TRUE(Titled(kDifficultyTitle)) << harness::Dump();
    Show(GameKind::Hexen, ScreenId::OtherOptions, Downs(6).Enter());
    EXPECT_TRUE(Titled(kClassTitle)) << harness::Dump();
}

}  // namespace
