// The level names of DEHACKED's BEX strings, UMAPINFO and MAPINFO, read from their text.
#include "core/level_lumps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each map as "LUMP=name" or, with a warp number, "LUMP#warp=name".
std::vector<std::string> Shown(const std::vector<NamedMap>& maps) {
    // A warp of 0 stands for no number and is left out, so E1M1=Hangar and MAP01#1=Entryway tell a
    // map without a warp from one with it.
    std::vector<std::string> shown;
    for (const NamedMap& map : maps) {
        shown.push_back(map.lump + (map.warp != 0 ? "#" + std::to_string(map.warp) : "") + "=" +
                        map.name);
    }
    return shown;
}

using Names = std::vector<std::string>;

// A label is a map's lump name, such as E1M1, C1M1 or MAP01, or the word level with a number, in
// any case, up to the colon. Blanks around the rest go too, and a label with nothing after it
// leaves an empty name.
TEST(AutomapLabel, ALabelOfTheMapIsLeftOutAndOtherColonsStay) {
    const struct {
        const char* given;
        const char* name;
    } cases[] = {
        {"E1M1: Hangar", "Hangar"},
        {"C1M1: Outer Prison", "Outer Prison"},
        {"MAP01:Hydroelectric Plant", "Hydroelectric Plant"},
        {"level 7: dead simple", "dead simple"},
        {"Level 12:  The Factory ", "The Factory"},
        {"Hell: Revisited", "Hell: Revisited"},
        {"Episode 2 Part 1: Town", "Episode 2 Part 1: Town"},
        {"levels 7: x", "levels 7: x"},
        {"Plain name", "Plain name"},
        {"MAP01:", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutAutomapLabel(c.given), c.name) << c.given;
}

TEST(BexLevelNames, TheStringsOfLevelsAreReadWithTheirLabelsLeftOut) {
    // Most lines here are traps: keys outside a [STRINGS] section, keys with a longer prefix,
    // numbers that name no map, and a key that is really the continued value of the line before. A
    // blank line or another header ends the section, and a later [strings] opens it again.
    const std::string patch =
        "Patch File for DeHackEd v3.0\r\n"
        "HUSTR_E1M2 = not in a section\r\n"
        "[STRINGS]\r\n"
        "# a comment = not a string\r\n"
        "HUSTR_E1M1 = C1M1: Outer Prison\r\n"
        "HUSTR_7 = level 7: dead simple\r\n"
        "hustr_32=MAP32: Not Sure\r\n"
        "HHUSTR_E1M3 = E1M3: Heretic's key\r\n"
        "PHUSTR_1 = MAP01\r\n"
        "HUSTR_E0M1 = no such map\r\n"
        "HUSTR_07 = no such map either\r\n"
        "NIGHTMARE = a value that goes on\\\r\n"
        "    HUSTR_9 = in the line after a backslash\r\n"
        "HUSTR_E2M1 = Long \\\r\n"
        "   name\r\n"
        "\r\n"
        "HUSTR_E2M2 = after the blank line that ended the section\r\n"
        "[PARS]\r\n"
        "HUSTR_E2M3 = another section's\r\n"
        "[strings]\n"
        "HUSTR_E2M4 = Again\n";
    // HUSTR_7 becomes MAP07, while HUSTR_07 is refused. Long and its continuation join as Long
    // name: the blank before the backslash stays and the indent of the next line goes.
    EXPECT_EQ(Shown(BexLevelNames(patch, "HUSTR_")),
              (Names{"E1M1=Outer Prison", "MAP07=dead simple", "MAP32=Not Sure", "E2M1=Long name",
                     "E2M4=Again"}));
    // The prefix must match from the start of the key, so the same patch gives HHUSTR_E1M3 here
    // and not above.
    EXPECT_EQ(Shown(BexLevelNames(patch, "HHUSTR_")), (Names{"E1M3=Heretic's key"}));
}

TEST(BexLevelNames, BinaryDataGivesNoNames) {
    // The NUL is added as a character, since a literal would end at it when made into a string.
    // One NUL discards even the good name before it.
    const std::string patch = std::string("[STRINGS]\nHUSTR_1 = One\n") + '\0' + "\n";
    EXPECT_TRUE(BexLevelNames(patch, "HUSTR_").empty());
}

TEST(UmapinfoLevelNames, EachMapHasTheLevelnameOfItsBlock) {
    // Keywords, keys and lump names are read in any case, and the lump is shown in capitals. MAP03
    // has no levelname but is still listed, with an empty name; E1M2 gets no warp number.
    const std::string lump = R"(// a comment
map MAP01
{
    levelname = "Entryway"
    label = "E1"
    intertext = "line one", "line two"
    episode = clear
    par = 30
}
/* a comment
   of lines */
MAP e1m2 { LevelName = "\"Quoted\" \\ Name"  next = "E1M3" }
map MAP03 { levelpic = "WILV02" }
)";
    EXPECT_EQ(Shown(UmapinfoLevelNames(lump)),
              (Names{"MAP01#1=Entryway", "E1M2=\"Quoted\" \\ Name", "MAP03#3="}));
}

TEST(UmapinfoLevelNames, ABrokenLumpGivesNoNamesAtAll) {
    // Several of these hold a complete name before the fault, such as the block followed by one
    // brace too many; that name must be dropped too, not returned as a partial result.
    const char* const broken[] = {
        "map MAP01 { levelname = \"Open\n}",                // a string left open
        "map MAP01 { levelname = \"A\" ",                   // a block left open
        "map MAP01 { levelname = \"A\" } }",                // a brace too many
        "map MAP01 { inner { levelname = \"A\" } }",        // braces in a block
        "map MAP01 { levelname = \"A \"B\" C\" }",          // quotes in quotes
        "map MAP01 { levelname }",                          // a key without a value
        "map MAP01 { levelname = \"A\", }",                 // a list that ends in a comma
        "episode MAP01 { }",                                // no map
        "map { levelname = \"A\" }",                        // no map named
        "map TOOLONGNAME { levelname = \"A\" }",            // no lump's name
        "map MAP01 { levelname = \"A\" } /* open comment",  // a comment left open
    };
    for (const char* lump : broken) EXPECT_TRUE(UmapinfoLevelNames(lump).empty()) << lump;
}

TEST(MapinfoLevelNames, HexensLinesGiveTheNamesAndTheirWarpNumbers) {
    // The warp number comes from warptrans, or from the map's own number without one: map 2 gives
    // 5, map 41 gives 41. A warptrans counts only for the map it stands under, so the 9 under
    // clusterdef leaves map 40 at 31, and the 7 under the refused map 100 leaves map 41 alone. A
    // semicolon inside quotes belongs to the name.
    const std::string lump = R"(;
; MAPINFO  ; a second ; is still the comment
;
map 1 "WINNOWING HALL"
warptrans 1
next 2
cluster 1
sky1 SKY2 0

MAP 2 "SEVEN PORTALS ; NOT A COMMENT"
WarpTrans 5    ; the second hub's
Next 3

map 40 "DARK CRUCIBLE"
warptrans 31

clusterdef 1
warptrans 9

map 41 "RUINED VILLAGE"
map 100 "NO SUCH MAP"
warptrans 7
)";
    EXPECT_EQ(Shown(MapinfoLevelNames(lump)),
              (Names{"MAP01#1=WINNOWING HALL", "MAP02#5=SEVEN PORTALS ; NOT A COMMENT",
                     "MAP40#31=DARK CRUCIBLE", "MAP41#41=RUINED VILLAGE"}));
}

TEST(MapinfoLevelNames, TheFormInBracesGivesTheNamesAndSkipsOtherSections) {
    // Here levelnum sets the warp number, so MAP01 gives 3, and MAP07 without one gives 7. A name
    // behind lookup is only a key, so E1M1 is listed with an empty name. Unlike in UMAPINFO, a
    // block may hold another block.
    const std::string lump = R"(
gameinfo { titlemusic = "D_DM2TTL" }
map MAP01 "Entryway" { next = "MAP02" levelnum = 3 }
map E1M1 lookup "HUSTR_E1M1" { sky1 = "SKY1", 0 }
cluster 5 { exittext = "Look" }
map map07 "Dead Simple"
{
    // a comment
    intermission { music = "D_DM2INT" }
}
)";
    EXPECT_EQ(Shown(MapinfoLevelNames(lump)),
              (Names{"MAP01#3=Entryway", "E1M1=", "MAP07#7=Dead Simple"}));
}

TEST(MapinfoLevelNames, ABrokenLumpGivesNoNamesAtAll) {
    const std::string nul = std::string("map 1 \"A\"\n") + '\0';
    // The braces balance, but a reader that called itself for each one could run out of stack at
    // this depth. The map after them is left open, so no names is the right answer in any case.
    const std::string deep = std::string(100000, '{') + std::string(100000, '}') + "map 1 \"A\" {";
    const std::string broken[] = {
        "map 1 \"Open\nwarptrans 1\n",  // a string left open
        "map MAP01 \"A\" {",            // a block left open
        "map MAP01 \"A\" { } }",        // a brace too many
        "map",                          // nothing after the head
        "map 1 lookup",                 // no key to look up
        "/* open comment",              // a comment left open
        nul,
    };
    for (const std::string& lump : broken) EXPECT_TRUE(MapinfoLevelNames(lump).empty()) << lump;
    // Checked apart from the list, whose loop would print all 200000 braces on a failure.
    EXPECT_TRUE(MapinfoLevelNames(deep).empty());
}

}  // namespace
