#include "menus/level_number_entry.h"

#include <string>

#include "core/records.h"
#include "platform/keyboard.h"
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
    if (level != "01") {
        level = "01";
        return ScreenId::MainMenu;
    }
    for (;;) {
        PrintLevelList(levels);
        // The prompt ends at column 76; the line read there holds up to four characters,
        // to the edge of the screen, and never wraps.
        PrintAt(15, 36, "Please enter a number, or ENTER to exit: ");
        level = platform::ReadLine();
        if (level.empty()) {
            level = "01";
            return ScreenId::MainMenu;
        }
        if (level.size() == 1) level = "0" + level;
        if (IsLevelNumber(level)) return ScreenId::MainMenu;
        level = "01";
    }
}
