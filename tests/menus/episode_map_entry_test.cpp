// The episode-and-map warp of Doom, Ultimate Doom and Heretic.
#include "menus/episode_map_entry.h"

#include <gtest/gtest.h>

#include "menus/one_game_fixture.h"

namespace {

using harness::Script;
namespace key = harness::key;

// The warp target is held as two strings, and episode "1" with map "1" counts as no warp. That is
// why tests of a cleared or abandoned target expect "1" in both fields as well as no warp line on
// the main menu.
class EpisodeMap : public menus_test::OneGameTest {
  protected:
    // Given to Warp as its setup step. It is static so that it can be passed as a plain function,
    // without a fixture object.
    static void Ultimate() { GameConfig.ultimateDoom = "ULTIMATE"; }
    // The map prompt begins on row 11, below the episode prompt, and appears once an episode has
    // been accepted. Its absence therefore shows that the program still waits for an episode.
    static bool OnMapPrompt() { return harness::Text(11, 60, 18) == "Please enter a map"; }
};

TEST_F(EpisodeMap, ATargetSetIsClearedWithoutAScreenAndTheNextChoiceShowsTheList) {
    // Episode 1 with map 4 is there because a target counts as set when either half differs from
    // "1".
    const struct {
        GameKind kind;
        const char* episode;
        const char* map;
    } cases[] = {
        {GameKind::Doom, "2", "5"},
        {GameKind::Doom, "1", "4"},
        {GameKind::Heretic, "3", "4"},
    };
    for (const auto& c : cases) {
        // Used for both runs of a case, as the first one clears the target it sets.
        auto target = [&] {
            LaunchSettings.warpEpisode = c.episode;
            LaunchSettings.warpMap = c.map;
        };
        // The script ends where the program waits: on the main menu, not on a list.
        Warp(c.kind, {}, target);
        EXPECT_TRUE(OnMainMenu()) << harness::Dump();
        EXPECT_TRUE(NoWarpLine()) << harness::Dump();
        EXPECT_EQ(LaunchSettings.warpEpisode, "1");
        EXPECT_EQ(LaunchSettings.warpMap, "1");

        // The first choice clears the target and returns to the main menu with its first item lit.
        // Down and Enter then choose the warp item again, and with no target left it shows the
        // list.
        Warp(c.kind, Script().Down().Enter(), target);
        EXPECT_TRUE(OnLevelList()) << harness::Dump();
    }
}

TEST_F(EpisodeMap, NoTargetShowsTheDoomListAndTheEpisodePrompt) {
    // With no keys to play, the run stops at the episode prompt, so the screen is seen before any
    // input.
    Warp(GameKind::Doom, {});
    const struct {
        int row, column;
        const char* text;
    } cells[] = {
        {1, 1, "Which level do you want to warp to?"},
        {3, 1, "Episode, Map"},
        {5, 1, "E1M1) Hangar"},
        {5, 32, "E3M1) Hell Keep"},
        {13, 1, "E1M9) Military Base"},
        {13, 32, "E3M9) Warrens"},
        {14, 1, "E2M1) Deimos Anamoly"},
        {22, 1, "E2M9) Fortress of Mystery"},
        {6, 60, "Please enter an"},
        {7, 60, "episode number"},
        {8, 60, "(1 - 3), or ESCAPE"},
        {9, 60, "to exit."},
    };
    for (const auto& c : cells) {
        // Reads only as many cells as the expected text has, so whatever follows it on the row is
        // not compared here.
        EXPECT_EQ(harness::Text(c.row, c.column, static_cast<int>(std::string(c.text).size())),
                  c.text)
            << harness::Dump();
    }
    EXPECT_FALSE(OnMapPrompt());
    // The whole screen is grey, and plain Doom has nothing beside the E2 entries.
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c) {
            // Black on grey gives 0 * 10 + 7 = 7, so one comparison checks both colours. ASSERT
            // stops at the first wrong cell instead of reporting up to 2000 of them.
            ASSERT_EQ(harness::Fg(r, c) * 10 + harness::Bg(r, c), 7) << r << "," << c;
        }
    }
    // The E2M9 entry ends at column 25, and the prompts at column 60 stay above row 14, so these
    // cells must be blank. Ultimate Doom puts its fourth episode here.
    for (int r = 14; r <= 22; ++r) EXPECT_TRUE(harness::SpanIs(r, 27, 80, ' ', 0, 7)) << r;
}

TEST_F(EpisodeMap, TwoThenFiveWarpsToE2M5) {
    // Each prompt takes a single key without Enter: 2 is the episode and 5 the map.
    Warp(GameKind::Doom, Script().Type("25"));
    EXPECT_EQ(LaunchSettings.warpEpisode, "2");
    EXPECT_EQ(LaunchSettings.warpMap, "5");
    ASSERT_TRUE(OnMainMenu()) << harness::Dump();
    EXPECT_EQ(harness::Text(10, 37, 16), "Warping to E2M5.");
    EXPECT_EQ(harness::Fg(10, 37), 15);
    // The 16 characters of the line fill columns 37 to 52. Its shadow lies one row down and two
    // columns to the right, 39 to 54, and the backdrop character 178 is back at column 55.
    EXPECT_TRUE(harness::SpanIs(11, 39, 54, 176, 7, 0));
    EXPECT_EQ(harness::Ch(11, 55), 178);
    EXPECT_EQ(harness::Fg(10, 4), 15);  // a fresh menu, item 1 lit
}

TEST_F(EpisodeMap, OneThenOneIsNoWarp) {
    // Both prompts are answered, but the result equals the cleared state, so no warp line appears.
    Warp(GameKind::Doom, Script().Type("11"));
    EXPECT_EQ(LaunchSettings.warpEpisode, "1");
    EXPECT_EQ(LaunchSettings.warpMap, "1");
    EXPECT_TRUE(OnMainMenu());
    EXPECT_TRUE(NoWarpLine());
}

TEST_F(EpisodeMap, KeysOutsideTheRangeAreIgnoredAndOnlyTheEpisodeIsEchoed) {
    // 4 is outside on plain Doom; an arrow key's zero and scan code are two keys, both out.
    const Script episodeNoise = Script().Type("0459aZ").Enter().Key(key::kDown).Key(key::kF1);
    Warp(GameKind::Doom, episodeNoise);
    EXPECT_FALSE(OnMapPrompt()) << harness::Dump();
    // A refused key is never held, not even while the prompt waits for the next one.
    EXPECT_EQ(LaunchSettings.warpEpisode, "1");
    EXPECT_EQ(LaunchSettings.warpMap, "1");
    EXPECT_EQ(harness::Text(9, 60, 10), "to exit.  ");
    EXPECT_EQ(harness::Text(8, 60, 18), "(1 - 3), or ESCAPE");

    // Every digit from 1 to 9 is a valid map, which leaves 0 as the only digit to refuse.
    const Script mapNoise = Script().Key("0").Type("xQ").Enter();
    Warp(GameKind::Doom, Script().Then(episodeNoise).Key("3").Then(mapNoise));
    ASSERT_TRUE(OnMapPrompt()) << harness::Dump();
    EXPECT_EQ(LaunchSettings.warpMap, "1");
    // "to exit. " fills columns 60 to 68, so the accepted episode is echoed at column 69.
    EXPECT_EQ(harness::Text(9, 60, 10), "to exit. 3");
    EXPECT_EQ(harness::Fg(9, 69), 0);
    EXPECT_EQ(harness::Bg(9, 69), 7);
    EXPECT_EQ(harness::Text(12, 60, 18), "number (1 - 9), or");
    EXPECT_EQ(harness::Text(13, 60, 20), "ESCAPE to exit:     ");  // no map key shown

    // The same keys with a 9 added: the refused ones are dropped and not queued, so 3 is still the
    // episode and 9 the map.
    Warp(GameKind::Doom, Script().Then(episodeNoise).Key("3").Then(mapNoise).Key("9"));
    EXPECT_EQ(LaunchSettings.warpEpisode, "3");
    EXPECT_EQ(LaunchSettings.warpMap, "9");
    EXPECT_EQ(harness::Text(10, 37, 16), "Warping to E3M9.");
}

TEST_F(EpisodeMap, EscAtEitherPromptLeavesNoWarp) {
    // Esc comes at the episode prompt, at the map prompt, and at the map prompt after a refused
    // key. In the last two an episode was already accepted and must not survive.
    for (const Script& keys :
         {Script().Esc(), Script().Key("3").Esc(), Script().Key("2").Type("x").Esc()}) {
        Warp(GameKind::Doom, keys);
        EXPECT_EQ(LaunchSettings.warpEpisode, "1");
        EXPECT_EQ(LaunchSettings.warpMap, "1");
        EXPECT_TRUE(OnMainMenu()) << harness::Dump();
        EXPECT_TRUE(NoWarpLine());
    }
}

TEST_F(EpisodeMap, UltimateDoomOffersTheFourthEpisode) {
    Warp(GameKind::Doom, {}, Ultimate);
    EXPECT_EQ(harness::Text(8, 60, 18), "(1 - 4), or ESCAPE");
    EXPECT_EQ(harness::Text(13, 32, 13), "E3M9) Warrens");
    // The fourth episode starts at column 32, under the third. "E4M1) Hell Beneath" has 18
    // characters and ends at column 49, so the comparison also covers the gap between the two
    // columns.
    EXPECT_EQ(harness::Row(14).substr(0, 49), "E2M1) Deimos Anamoly           E4M1) Hell Beneath");
    EXPECT_EQ(harness::Text(19, 32, 27), "E4M6) Against thee Wickedly");
    EXPECT_EQ(harness::Text(22, 32, 10), "E4M9) Fear");
    EXPECT_EQ(harness::Fg(22, 32), 0);
    EXPECT_EQ(harness::Bg(22, 32), 7);

    Warp(GameKind::Doom, Script().Type("42"), Ultimate);
    EXPECT_EQ(LaunchSettings.warpEpisode, "4");
    EXPECT_EQ(LaunchSettings.warpMap, "2");
    EXPECT_EQ(harness::Text(10, 37, 16), "Warping to E4M2.");
}

TEST_F(EpisodeMap, HereticHasItsListAndNeverAFourthEpisode) {
    // The Ultimate setting is on here to show that it has no effect on Heretic: 4 is refused and
    // the range stays 1 to 3.
    Warp(GameKind::Heretic, Script().Key("4"), Ultimate);
    EXPECT_FALSE(OnMapPrompt()) << harness::Dump();
    EXPECT_EQ(harness::Text(8, 60, 18), "(1 - 3), or ESCAPE");
    EXPECT_EQ(harness::Text(3, 1, 12), "Episode, Map");
    EXPECT_EQ(harness::Text(5, 1, 15), "E1M1) The Docks");
    EXPECT_EQ(harness::Text(5, 32, 20), "E3M1) The Storehouse");
    EXPECT_EQ(harness::Text(12, 32, 21), "E3M8) D'Sparil's Keep");
    EXPECT_EQ(harness::Text(13, 32, 18), "E3M9) The Aquifier");
    EXPECT_EQ(harness::Text(22, 1, 17), "E2M9) The Glacier");
    for (int r = 14; r <= 22; ++r) EXPECT_TRUE(harness::SpanIs(r, 27, 80, ' ', 0, 7)) << r;

    // The 4 is dropped, then 3 is taken as the episode and 8 as the map.
    Warp(GameKind::Heretic, Script().Type("438"), Ultimate);
    EXPECT_EQ(LaunchSettings.warpEpisode, "3");
    EXPECT_EQ(LaunchSettings.warpMap, "8");
    EXPECT_EQ(harness::Text(10, 37, 16), "Warping to E3M8.");
}

}  // namespace
