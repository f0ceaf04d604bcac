// The typed level number of Doom II and Hexen.
#include "menus/level_number_entry.h"

#include <gtest/gtest.h>

#include "menus/one_game_fixture.h"

namespace {

using harness::Script;

// Both games that take a typed number share these tests.
class LevelNumber : public menus_test::OneGameTest {
  protected:
    static constexpr GameKind kGames[] = {GameKind::DoomII, GameKind::Hexen};
    static bool OnPrompt() {
        // The 45 columns run from 36 to the screen edge: 40 of prompt, a blank, and the four of
        // the entry. A match therefore also shows that nothing is typed in yet.
        return harness::Text(15, 36, 45) == "Please enter a number, or ENTER to exit:     ";
    }
};

TEST_F(LevelNumber, TypedEntriesAndWhatBecomesOfThem) {
    // One or two digits from 1 to 32 are taken and stored as two digits, so "7" becomes "07".
    // Three digits are refused even when the value would fit, as in "010", and blanks are not
    // trimmed. An empty line leaves "01".
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused, the list is drawn again with "01" kept
    } cases[] = {
        {"7", "07"},      {"07", "07"},     {"1", "01"},     {"13", "13"},    {"32", "32"},
        {"", "01"},       {"33", nullptr},  {"99", nullptr}, {"0", nullptr},  {"00", nullptr},
        {"100", nullptr}, {"010", nullptr}, {"1A", nullptr}, {"7 ", nullptr}, {" 7", nullptr},
    };
    for (GameKind game : kGames) {
        for (const auto& c : cases) {
            Warp(game, Script().Line(c.typed));
            const std::string what = std::string(Traits(game).displayName) + " '" + c.typed + "'\n";
            if (c.stored == nullptr) {
                EXPECT_EQ(LaunchSettings.warpLevel, "01") << what;
                EXPECT_TRUE(OnLevelList()) << what << harness::Dump();
                EXPECT_TRUE(OnPrompt()) << what << harness::Dump();  // asked anew, line empty
                continue;
            }
            EXPECT_EQ(LaunchSettings.warpLevel, c.stored) << what;
            ASSERT_TRUE(OnMainMenu()) << what << harness::Dump();
            // Level "01" counts as no warp, whether typed or left by an empty line, so the main
            // menu shows no line for it.
            if (std::string(c.stored) == "01") {
                EXPECT_TRUE(NoWarpLine()) << what;
            } else {
                // The message is 20 characters wide, in columns 37 to 56; its shadow lies one row
                // lower and two columns to the right, in 39 to 58.
                EXPECT_EQ(harness::Text(10, 37, 20),
                          std::string("Warping to level ") + c.stored + ".")
                    << what;
                EXPECT_TRUE(harness::SpanIs(11, 39, 58, 176, 7, 0)) << what;
            }
        }
    }
}

TEST_F(LevelNumber, ARefusedEntryThenAGoodOne) {
    // "33" is refused and the prompt comes back, so the second line answers the new prompt in the
    // same visit.
    Warp(GameKind::Hexen, Script().Line("33").Line("5"));
    EXPECT_EQ(LaunchSettings.warpLevel, "05");
    EXPECT_EQ(harness::Text(10, 37, 20), "Warping to level 05.");
}

// The line starts at column 77 and holds four characters, up to the edge: the fifth is
// not taken and nothing wraps onto the list's next row.
TEST_F(LevelNumber, TheEntryEndsAtTheScreenEdge) {
    // Without Enter the run stops in the middle of the entry, which leaves the typed characters on
    // screen to be checked.
    Warp(GameKind::DoomII, Script().Type("32109"));
    EXPECT_EQ(harness::Text(15, 77, 4), "3210");
    EXPECT_EQ(harness::Fg(15, 80), 0);
    EXPECT_EQ(harness::Bg(15, 80), 7);
    EXPECT_EQ(harness::Row(16).substr(0, 20), "14) The Inmost Dens ");
    EXPECT_EQ(harness::Row(16).substr(20), std::string(60, ' '));

    // Enter submits the four characters that were taken, and "3210" is refused like other numbers
    // that are too long.
    Warp(GameKind::DoomII, Script().Type("32109").Enter());
    EXPECT_EQ(LaunchSettings.warpLevel, "01");  // "3210"
    EXPECT_TRUE(OnPrompt()) << harness::Dump();

    // Backspace takes back the last character, so a slip can still be mended.
    Warp(GameKind::DoomII, Script().Type("329").Key(harness::key::kBackspace).Enter());
    // "329" less its last character is "32", the highest level accepted.
    EXPECT_EQ(LaunchSettings.warpLevel, "32");
}

TEST_F(LevelNumber, ALevelSetIsClearedWithoutAScreen) {
    for (GameKind game : kGames) {
        auto level12 = [] { LaunchSettings.warpLevel = "12"; };
        // The script is empty, so reaching the main menu shows that no key was needed: a level
        // already set is put back to "01" at once.
        Warp(game, {}, level12);
        EXPECT_EQ(LaunchSettings.warpLevel, "01");
        EXPECT_TRUE(OnMainMenu()) << harness::Dump();
        EXPECT_TRUE(NoWarpLine());

        // The first entry clears level 12 and returns to the main menu; Down and Enter then open
        // the warp again, which now finds "01" and asks for a number.
        Warp(game, Script().Down().Enter(), level12);
        EXPECT_TRUE(OnPrompt()) << harness::Dump();
    }
}

}  // namespace
