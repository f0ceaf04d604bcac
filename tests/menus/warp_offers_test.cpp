// What the warp offers by what the IWAD holds: a shareware IWAD's one episode, Heretic's
// fourth and fifth where its IWAD holds E4M1, Doom's fourth by the configuration alone;
// Hexen's levels by the warp numbers of the last MAPINFO, an expansion's beyond 32.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menus/one_game_fixture.h"
#include "menus/wad_fixture.h"

namespace {

using harness::Script;
using menus_test::Episodes;
using menus_test::Lump;
using menus_test::MakeWad;
using menus_test::Maps;
using menus_test::Markers;
using menus_test::With;

class WarpOffers : public menus_test::OneGameTest {
  protected:
    void PutWad(const std::string& name, const std::string& bytes) {
        tree.WriteFile("c/GAMES/" + name, bytes);
    }
    static bool OnMapPrompt() { return harness::Text(11, 60, 18) == "Please enter a map"; }
};

TEST_F(WarpOffers, TheEpisodesOfTheIwad) {
    const struct {
        GameKind kind;
        const char* iwad;
        std::vector<std::string> maps;
        bool ultimate;
        char last;         // the last episode offered
        const char* e5m9;  // what stands at row 22, column 56
    } cases[] = {
        // Shareware, under either name the game's directory may hold it.
        {GameKind::Doom, "DOOM1.WAD", Episodes({1}), true, '1', ""},
        {GameKind::Heretic, "HERETIC1.WAD", Episodes({1}), false, '1', ""},
        {GameKind::Heretic, "HERETIC.WAD", Episodes({1}), false, '1', ""},
        {GameKind::Heretic, "HERETIC.WAD", Episodes({1, 2, 3}), false, '3', ""},
        // Shadow of the Serpent Riders.
        {GameKind::Heretic, "HERETIC.WAD", Episodes({1, 2, 3, 4, 5}), false, '5',
         "E5M9) Skein of D'Sparil"},
        // Doom's fourth episode is the configuration's to offer, as it always was.
        {GameKind::Doom, "DOOM.WAD", Episodes({1, 2, 3, 4}), false, '3', ""},
        {GameKind::Doom, "DOOM.WAD", Episodes({1, 2, 3, 4}), true, '4', ""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(HostPath("C:\\GAMES"));
        const std::string what = std::string(c.iwad) + " up to " + c.last;
        auto choose = [&] { GameConfig.ultimateDoom = c.ultimate ? "ULTIMATE" : "NOULTIMATE"; };
        UseOneGame(c.kind, "C:\\GAMES");
        PutWad(c.iwad, MakeWad("IWAD", Markers(c.maps)));
        // The episode after the last is ignored; the last is taken.
        const std::string beyond(1, static_cast<char>(c.last + 1));
        Warp(c.kind, Script().Key(beyond), choose);
        EXPECT_EQ(harness::Text(8, 60, 18), std::string("(1 - ") + c.last + "), or ESCAPE")
            << what << harness::Dump();
        EXPECT_FALSE(OnMapPrompt()) << what;
        // Only the episodes offered are listed.
        const int shown = c.last - '0';
        EXPECT_EQ(harness::Ch(14, 1) != ' ', shown >= 2) << what;
        const int right = shown == 5 ? 28 : 32;
        EXPECT_EQ(harness::Ch(5, right) != ' ', shown >= 3) << what;
        EXPECT_EQ(harness::Ch(14, right) != ' ', shown >= 4) << what;
        const std::string e5m9 = c.e5m9;
        EXPECT_EQ(harness::Text(22, 56, 24), e5m9 + std::string(24 - e5m9.size(), ' ')) << what;

        Warp(c.kind, Script().Key(beyond).Key(std::string(1, c.last)).Key("9"), choose);
        EXPECT_EQ(LaunchSettings.warpEpisode, std::string(1, c.last)) << what;
        EXPECT_EQ(LaunchSettings.warpMap, "9") << what;
        EXPECT_EQ(harness::Text(10, 37, 16), std::string("Warping to E") + c.last + "M9.") << what;
    }
}

// Five episodes stand in three columns, every name whole; the prompt stays where it was.
TEST_F(WarpOffers, HereticsFifthEpisodeStandsUnderThePrompt) {
    PutWad("HERETIC.WAD", MakeWad("IWAD", Markers(Episodes({1, 2, 3, 4, 5}))));
    Warp(GameKind::Heretic, Script().Key("5"));
    const char* const rows[] = {
        "E1M1) The Docks            E3M1) The Storehouse",
        "E1M4) The Guard Tower      E3M4) The Azure Fortress        (1 - 5), or ESCAPE",
        "E2M1) The Crater           E4M1) Catafalque            E5M1) Ochre Cliffs",
        "E2M7) The Great Hall       E4M7) Ramparts of Perdition E5M7) Foetid Manse",
        "E2M8) The Portal of Chaos  E4M8) Shattered Bridge      E5M8) Field of Judgement",
        "E2M9) The Glacier          E4M9) Mausoleum             E5M9) Skein of D'Sparil",
    };
    const int rowNumbers[] = {5, 8, 14, 20, 21, 22};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string row = rows[i];
        EXPECT_EQ(harness::Row(rowNumbers[i]), row + std::string(80 - row.size(), ' '))
            << harness::Dump();
    }
    EXPECT_EQ(harness::Text(11, 60, 18), "Please enter a map");
}

// Hexen's IWAD names its levels in capitals, which keep the known spelling where they are
// the same names; what the warp offers is what MAPINFO numbers.
TEST_F(WarpOffers, HexensLevelsAreThoseItsLastMapinfoNumbers) {
    const std::string iwadInfo =
        "map 1 \"WINNOWING HALL\"\nwarptrans 1\nmap 2 \"SEVEN PORTALS\"\nwarptrans 2\n"
        "map 3 \"A ROOM\"\nwarptrans 3\nmap 40 \"DARK CRUCIBLE\"\nwarptrans 4\n";
    PutWad("HEXEN.WAD", MakeWad("IWAD", With(Markers({"MAP01", "MAP02", "MAP03", "MAP40"}),
                                             {{"MAPINFO", iwadInfo}})));
    Warp(GameKind::Hexen, Script().Line("5"));
    EXPECT_EQ(harness::Text(3, 1, 18), "1)  Winnowing Hall") << harness::Dump();
    EXPECT_EQ(harness::Text(4, 1, 17), "2)  Seven Portals");
    EXPECT_EQ(harness::Text(5, 1, 10), "3)  A ROOM");
    EXPECT_EQ(harness::Text(6, 1, 17), "4)  DARK CRUCIBLE");
    EXPECT_TRUE(harness::SpanIs(7, 1, 35, ' ', 0, 7));
    EXPECT_TRUE(harness::SpanIs(3, 36, 80, ' ', 0, 7));
    EXPECT_EQ(LaunchSettings.warpLevel, "01");  // 5 is no level of this IWAD
    Warp(GameKind::Hexen, Script().Line("4"));
    EXPECT_EQ(LaunchSettings.warpLevel, "04");

    // An expansion numbers its own maps from 1 in a MAPINFO of its own, which the engines
    // read in place of the IWAD's: the warp offers its levels, marked, and nothing else.
    PutWad("EXPAND.WAD",
           MakeWad("PWAD", With(Markers({"MAP41", "MAP42"}),
                                {{"MAPINFO",
                                  "map 41 \"RUINED VILLAGE\"\nwarptrans 1\n"
                                  "map 42 \"BLIGHT\"\nwarptrans 2\nmap 43 \"NOT HERE\"\n"}})));
    auto expansion = [] { PwadList[1] = "EXPAND.WAD"; };
    Warp(GameKind::Hexen, Script().Line("3"), expansion);
    EXPECT_EQ(harness::Text(3, 1, 18), "1*  RUINED VILLAGE") << harness::Dump();
    EXPECT_EQ(harness::Text(4, 1, 10), "2*  BLIGHT");
    EXPECT_TRUE(harness::SpanIs(5, 1, 35, ' ', 0, 7));
    EXPECT_EQ(LaunchSettings.warpLevel, "01");
}

TEST_F(WarpOffers, MoreLevelsThanThePartsListFillThreeColumnsAroundThePrompt) {
    std::string info;
    for (int map = 1; map <= 32; ++map) {
        info += "map " + std::to_string(map) + " \"LEVEL " + std::to_string(map) + "\"\n";
    }
    PutWad("HEXEN.WAD", MakeWad("IWAD", With(Markers(Maps(32)), {{"MAPINFO", info}})));
    std::vector<std::string> maps;
    for (int map = 41; map <= 60; ++map) {
        maps.push_back("MAP" + std::to_string(map));
        info += "map " + std::to_string(map) + " \"EXPANSION LEVEL " + std::to_string(map) + "\"\n";
    }
    PutWad("EXPAND.WAD", MakeWad("PWAD", With(Markers(maps), {{"MAPINFO", info}})));
    auto expansion = [] { PwadList[1] = "EXPAND.WAD"; };
    Warp(GameKind::Hexen, {}, expansion);
    const struct {
        int row, column;
        const char* text;
    } cells[] = {
        {3, 1, "1)  LEVEL 1"},
        {23, 1, "21) LEVEL 21"},
        {3, 36, "22) LEVEL 22"},
        {13, 36, "32) LEVEL 32"},
        {14, 36, "41* EXPANSION LEVEL 4"},  // cut at the third column
        {16, 36, "42* EXPANSION LEVEL 4"},
        {23, 36, "49* EXPANSION LEVEL 4"},
        {3, 58, "50* EXPANSION LEVEL 50"},
        {13, 58, "60* EXPANSION LEVEL 60"},
        {15, 36, "Please enter a number, or ENTER to exit: "},
        {1, 60, "* from a PWAD"},
    };
    for (const auto& c : cells) {
        const std::string text = c.text;
        EXPECT_EQ(harness::Text(c.row, c.column, static_cast<int>(text.size())), text)
            << harness::Dump();
    }
    EXPECT_EQ(harness::Ch(14, 57), ' ');
    EXPECT_TRUE(harness::SpanIs(14, 58, 80, ' ', 0, 7));

    for (const char* taken : {"41", "60", "32"}) {
        Warp(GameKind::Hexen, Script().Line("33").Line(taken), expansion);
        EXPECT_EQ(LaunchSettings.warpLevel, taken);
        EXPECT_EQ(harness::Text(10, 37, 20), std::string("Warping to level ") + taken + ".");
    }
}

}  // namespace
