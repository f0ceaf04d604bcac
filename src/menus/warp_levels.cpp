/*
 * Holds the level names of the games as constant tables and prints a chosen list as a full screen
 * of text. Each LevelList only views its heading and rows, so one routine can lay out both the
 * episode games and the numbered ones. The screen row of a level is not stored but follows from
 * the length of the heading. PrintLevelList clears the screen, so PrintFourthEpisode has to run
 * after it to fill the gap left in the right column.
 */
#include "menus/warp_levels.h"

#include <array>

#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

constexpr std::string_view kTitle = "Which level do you want to warp to?";

// An empty string is a blank line that still uses up a row, so the first level lands on row 5
// under this heading and on row 3 under kNumberHeading.
constexpr std::array<std::string_view, 4> kEpisodeHeading = {kTitle, "", "Episode, Map", ""};
constexpr std::array<std::string_view, 2> kNumberHeading = {kTitle, ""};

// clang-format off
constexpr std::array<LevelRow, 18> kDoomRows = {{
    {"E1M1) Hangar", "E3M1) Hell Keep"},
    {"E1M2) Nuclear Plant", "E3M2) Slough of Despair"},
    {"E1M3) Toxin Refinery", "E3M3) Pandemonium"},
    {"E1M4) Command Control", "E3M4) House of Pain"},
    {"E1M5) Phobos Lab", "E3M5) Unholy Cathedral"},
    {"E1M6) Central Processing", "E3M6) Mt. Erebus"},
    {"E1M7) Computer Station", "E3M7) Limbo"},
    {"E1M8) Phobos Anomaly", "E3M8) Dis"},
    {"E1M9) Military Base", "E3M9) Warrens"},
    {"E2M1) Deimos Anamoly", ""},
    {"E2M2) Containment Area", ""},
    {"E2M3) Refinery", ""},
    {"E2M4) Deimos Lab", ""},
    {"E2M5) Command Center", ""},
    {"E2M6) Halls of the Damned", ""},
    {"E2M7) Spawning Vats", ""},
    {"E2M8) Tower of Babel", ""},
    {"E2M9) Fortress of Mystery", ""},
}};

constexpr std::array<std::string_view, 9> kUltimateDoomRows = {
    "E4M1) Hell Beneath",
    "E4M2) Perfect Hatred",
    "E4M3) Sever the Wicked",
    "E4M4) Unruly Evil",
    "E4M5) They Will Repent",
    "E4M6) Against thee Wickedly",
    "E4M7) And Hell Followed",
    "E4M8) Unto the Cruel",
    "E4M9) Fear",
};

// The array size sets the number of printed rows: a surplus entry does not compile, while a
// missing one leaves a blank row at the end.
constexpr std::array<LevelRow, 18> kHereticRows = {{
    {"E1M1) The Docks", "E3M1) The Storehouse"},
    {"E1M2) The Dungeons", "E3M2) The Cesspool"},
    {"E1M3) The Gatehouse", "E3M3) The Confluence"},
    {"E1M4) The Guard Tower", "E3M4) The Azure Fortress"},
    {"E1M5) The Citadel", "E3M5) The Ophidian Lair"},
    {"E1M6) The Cathedral", "E3M6) The Halls of Fear"},
    {"E1M7) The Crypts", "E3M7) The Chasm"},
    {"E1M8) Hell's Maw", "E3M8) D'Sparil's Keep"},
    {"E1M9) The Graveyard", "E3M9) The Aquifier"},
    {"E2M1) The Crater", ""},
    {"E2M2) The Lava Pits", ""},
    {"E2M3) The River of Fire", ""},
    {"E2M4) The Ice Grotto", ""},
    {"E2M5) The Catacombs", ""},
    {"E2M6) The Labyrinth", ""},
    {"E2M7) The Great Hall", ""},
    {"E2M8) The Portal of Chaos", ""},
    {"E2M9) The Glacier", ""},
}};

// One-digit numbers take an extra blank so that the names line up. The right column ends with
// level 32 on row 13, which keeps row 15 free for the prompt of LevelNumberWarp at column 36.
constexpr std::array<LevelRow, 21> kDoomIIRows = {{
    {"1)  Entryway", "22) The Catacombs"},
    {"2)  Underhalls", "23) Barrels O' Fun"},
    {"3)  The Gantlet", "24) The Chasm"},
    {"4)  The Focus", "25) Bloodfalls"},
    {"5)  The Waste Tunnels", "26) The Abandoned Mines"},
    {"6)  The Crusher", "27) Monster Condo"},
    {"7)  Dead Simple", "28) The Spirit World"},
    {"8)  Tricks and Traps", "29) The Living End"},
    {"9)  The Pit", "30) Icon of Sin"},
    {"10) Refueling Base", "31) Wolfenstein"},
    {"11) \"O\" of Destruction", "32) Grosse"},
    {"12) The Factory", ""},
    {"13) Downtown", ""},
    {"14) The Inmost Dens", ""},
    {"15) Industrial Zone", ""},
    {"16) Suburbs", ""},
    {"17) Tenements", ""},
    {"18) The Courtyard", ""},
    {"19) The Citadel", ""},
    {"20) Gotcha!", ""},
    {"21) Nirvana", ""},
}};

constexpr std::array<LevelRow, 21> kHexenRows = {{
    {"1)  Winnowing Hall", "22) Gibbet"},
    {"2)  Seven Portals", "23) Effluvium"},
    {"3)  Guardian of Ice", "24) Dungeons"},
    {"4)  Guardian of Fire", "25) Desolate Garden"},
    {"5)  Guardian of Steel", "26) Necropolis"},
    {"6)  Bright Crucible", "27) Zedek's Tomb"},
    {"7)  Shadow Wood", "28) Menelkir's Tomb"},
    {"8)  Darkmere", "29) Traductus' Tomb"},
    {"9)  Caves of Circe", "30) Vivarium"},
    {"10) Wastelands", "31) Dark Crucible"},
    {"11) Sacred Grove", "32) Maze"},
    {"12) Hypostyle", ""},
    {"13) Heresiarch's Seminary", ""},
    {"14) Dragon Chapel", ""},
    {"15) Griffin Chapel", ""},
    {"16) Deathwind Chapel", ""},
    {"17) Orchard of Lamentations", ""},
    {"18) Silent Refectory", ""},
    {"19) Wolf Chapel", ""},
    {"20) Forsaken Outpost", ""},
    {"21) Castle of Grief", ""},
}};
// clang-format on

}  // namespace

// Rows start at 5, so E3M9 is on row 13; the fourth episode follows from row 14 and ends on row
// 22, level with E2M9. A change in the heading's length must also change the 14.
const LevelList kDoomLevels = {kEpisodeHeading, kDoomRows, 32, kUltimateDoomRows, 14};
// With an empty fourth episode PrintFourthEpisode prints nothing, and the row of 0 has no effect.
const LevelList kDoomIILevels = {kNumberHeading, kDoomIIRows, 36, {}, 0};
const LevelList kHereticLevels = {kEpisodeHeading, kHereticRows, 32, {}, 0};
const LevelList kHexenLevels = {kNumberHeading, kHexenRows, 36, {}, 0};

void PrintLevelList(const LevelList& levels) {
    // Set before the clear, so that the blank screen takes these colours too.
    SetItemColours();
    platform::ClearScreen();
    int row = 1;
    for (std::string_view line : levels.heading) PrintAt(row++, 1, line);
    for (const LevelRow& level : levels.rows) {
        PrintAt(row, 1, level.left);
        if (!level.right.empty()) PrintAt(row, levels.rightColumn, level.right);
        ++row;
    }
}

void PrintFourthEpisode(const LevelList& levels) {
    int row = levels.fourthEpisodeRow;
    for (std::string_view level : levels.fourthEpisode) PrintAt(row++, levels.rightColumn, level);
}
