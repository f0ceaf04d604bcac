// The four games' level lists as data, and the one routine that prints any of them.
#pragma once

#include <span>
#include <string_view>

// One row of a list: the left entry from column 1, the right one (maybe empty) beside it.
struct LevelRow {
    std::string_view left;
    std::string_view right;
};

struct LevelList {
    std::span<const std::string_view> heading;  // from row 1, one line a row
    std::span<const LevelRow> rows;             // the rows right after the heading
    int rightColumn;
    // Doom's fourth episode, printed only where it can be chosen (Ultimate Doom).
    std::span<const std::string_view> fourthEpisode;
    int fourthEpisodeRow;
};

extern const LevelList kDoomLevels;
extern const LevelList kDoomIILevels;
extern const LevelList kHereticLevels;
extern const LevelList kHexenLevels;

// Black on grey over the whole screen, then the heading and the rows from row 1.
void PrintLevelList(const LevelList& levels);
// The fourth-episode entries in the list's right column; the colour is left as it is.
void PrintFourthEpisode(const LevelList& levels);
