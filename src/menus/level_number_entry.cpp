#include "menus/level_number_entry.h"

#include <string>

#include "core/records.h"
#include "menus/warp_levels.h"
#include "platform/console/keyboard.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kLevels = 32;

bool IsLevelNumber(const std::string& text) {
    for (int level = 1; level <= kLevels; ++level) {
        const std::string number = (level < 10 ? "0" : "") + std::to_string(level);
        if (text == number) return true;
    }
    return false;
}

}  // namespace

ScreenId LevelNumberWarp(const LevelList& levels) {
    std::string& level = LaunchSettings.warpLevel;
    if (level != kDefaultWarpLevel) {
        level = kDefaultWarpLevel;
        return ScreenId::MainMenu;
    }
    for (;;) {
        PrintLevelList(levels, WarpStyle::LevelNumber);
        // The prompt ends at column 76; the line read there holds up to four characters,
        // to the edge of the screen, and never wraps.
        PrintAt(15, 36, "Please enter a number, or ENTER to exit: ");
        std::string entry = platform::ReadLine();
        if (entry.size() == 1) entry = "0" + entry;
        // Only one of the 32 level numbers is kept; anything else asks again.
        if (entry.empty()) return ScreenId::MainMenu;
        if (IsLevelNumber(entry)) {
            level = entry;
            return ScreenId::MainMenu;
        }
    }
}
