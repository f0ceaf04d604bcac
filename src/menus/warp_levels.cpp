#include "menus/warp_levels.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

constexpr std::string_view kTitle = "Which level do you want to warp to?";

// An empty string is a blank line that still uses up a row, so the first level lands on row 5
// under this heading and on row 3 under kNumberHeading.
constexpr std::array<std::string_view, 4> kEpisodeHeading = {kTitle, "", "Episode, Map", ""};
constexpr std::array<std::string_view, 2> kNumberHeading = {kTitle, ""};

// What the mark of a PWAD's level means, on the title's row where nothing else stands.
constexpr std::string_view kPwadLegend = "* from a PWAD";
constexpr int kLegendColumn = 60;

// The last column a name reaches: the screen's last one stays blank, as a margin.
constexpr int kLastColumn = 79;

// A game of episodes: the first column holds E1 and E2, the right column E3 and E4. Five
// episodes stand in three columns, closer together, so that each name fits whole: the
// fifth under the entry's prompt, which holds rows 6 to 13 from column 60.
constexpr int kFirstEpisodeRow = 5;
constexpr int kFiveEpisodesRightColumn = 28;
constexpr int kPromptColumn = 60;
constexpr int kFifthEpisodeColumn = 56;

// A numbered game: 1 to 21 on rows 3 to 23, 22 to 32 on rows 3 to 13 of the right column.
// More numbers than that fill the columns in turn, the right one around the prompt's row,
// then a third column.
constexpr int kFirstNumberRow = 3;
constexpr int kLastNumberRow = 23;
constexpr int kPromptRow = 15;
constexpr int kThirdNumberColumn = 58;
constexpr int kPartsNumbers = 32;

struct Place {
    int row;
    int column;
    int width;
};

std::span<const std::string_view> HeadingOf(WarpStyle style) {
    switch (style) {
        case WarpStyle::EpisodeMap:
            return kEpisodeHeading;
        case WarpStyle::LevelNumber:
            return kNumberHeading;
    }
    return kNumberHeading;  // not reached: every style is a case above
}

Place EpisodePlace(const GameTraits& game, const PlayedLevels& levels, const PlayedLevel& level) {
    const bool five = levels.episodes >= 5;
    const int right = five ? kFiveEpisodesRightColumn : game.levels.rightColumn;
    // The column after the right one, or the entry's prompt.
    const int next = five ? kFifthEpisodeColumn : kPromptColumn;
    const int row = kFirstEpisodeRow + (level.episode % 2 == 0 ? 9 : 0) + level.number - 1;
    if (level.episode <= 2) return {row, 1, right - 2};
    if (level.episode <= 4) return {row, right, next - 1 - right};
    return {kFirstEpisodeRow + 9 + level.number - 1, kFifthEpisodeColumn,
            kLastColumn - kFifthEpisodeColumn + 1};
}

// The places of the numbered list's levels, in its order.
std::vector<Place> NumberPlaces(const GameTraits& game, const PlayedLevels& levels) {
    const int right = game.levels.rightColumn;
    std::vector<Place> places;
    bool partsNumbers = true;
    for (const PlayedLevel& level : levels.levels) partsNumbers &= level.number <= kPartsNumbers;
    if (partsNumbers) {
        for (const PlayedLevel& level : levels.levels) {
            const int n = level.number;
            const int leftRows = kLastNumberRow - kFirstNumberRow + 1;
            places.push_back(n <= leftRows ? Place{kFirstNumberRow + n - 1, 1, right - 2}
                                           : Place{kFirstNumberRow + n - leftRows - 1, right,
                                                   kLastColumn - right + 1});
        }
        return places;
    }
    std::vector<Place> slots;
    for (int row = kFirstNumberRow; row <= kLastNumberRow; ++row)
        slots.push_back({row, 1, right - 2});
    // The right column has every row but the prompt's.
    const bool third = levels.levels.size() > slots.size() + (kLastNumberRow - kFirstNumberRow);
    for (const int column : {right, kThirdNumberColumn}) {
        if (column == kThirdNumberColumn && !third) break;
        const int width =
            column == right && third ? kThirdNumberColumn - 1 - right : kLastColumn - column + 1;
        for (int row = kFirstNumberRow; row <= kLastNumberRow; ++row) {
            if (row != kPromptRow) slots.push_back({row, column, width});
        }
    }
    for (size_t i = 0; i < levels.levels.size() && i < slots.size(); ++i)
        places.push_back(slots[i]);
    return places;
}

std::string Entry(const PlayedLevel& level) {
    const char mark = level.fromPwad ? '*' : ')';
    if (level.episode != 0) {
        return "E" + std::to_string(level.episode) + "M" + std::to_string(level.number) + mark +
               " " + level.name;
    }
    return std::to_string(level.number) + mark + (level.number < 10 ? "  " : " ") + level.name;
}

void PrintEntry(const Place& place, const PlayedLevel& level) {
    const std::string entry = Entry(level);
    PrintAt(place.row, place.column,
            std::string_view(entry).substr(0, static_cast<size_t>(place.width)));
}

}  // namespace

void PrintLevelList(const GameTraits& game, const PlayedLevels& levels) {
    SetItemColours();
    platform::ClearScreen();
    int row = 1;
    for (std::string_view line : HeadingOf(game.warp)) PrintAt(row++, 1, line);
    if (levels.anyFromPwad) PrintAt(1, kLegendColumn, kPwadLegend);
    if (game.warp == WarpStyle::EpisodeMap) {
        for (const PlayedLevel& level : levels.levels)
            PrintEntry(EpisodePlace(game, levels, level), level);
        return;
    }
    const std::vector<Place> places = NumberPlaces(game, levels);
    for (size_t i = 0; i < places.size(); ++i) PrintEntry(places[i], levels.levels[i]);
}
