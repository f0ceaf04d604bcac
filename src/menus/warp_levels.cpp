#include "menus/warp_levels.h"

#include <array>
#include <span>
#include <string_view>

#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

constexpr std::string_view kTitle = "Which level do you want to warp to?";

constexpr std::array<std::string_view, 4> kEpisodeHeading = {kTitle, "", "Episode, Map", ""};
constexpr std::array<std::string_view, 2> kNumberHeading = {kTitle, ""};

std::span<const std::string_view> HeadingOf(WarpStyle style) {
    switch (style) {
        case WarpStyle::EpisodeMap:
            return kEpisodeHeading;
        case WarpStyle::LevelNumber:
            return kNumberHeading;
    }
    return kNumberHeading;  // not reached: every style is a case above
}

}  // namespace

void PrintLevelList(const LevelList& levels, WarpStyle style) {
    SetItemColours();
    platform::ClearScreen();
    int row = 1;
    for (std::string_view line : HeadingOf(style)) PrintAt(row++, 1, line);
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
