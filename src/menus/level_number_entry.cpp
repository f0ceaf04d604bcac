#include "menus/level_number_entry.h"

#include <string>

#include "core/records.h"
#include "menus/warp_levels.h"
#include "platform/console/keyboard.h"
#include "ui/screen_kit.h"

namespace {

// True when `text` is the two digits of a level the list offers: "07", "41".
bool Offered(const PlayedLevels& levels, const std::string& text) {
    for (const PlayedLevel& level : levels.levels) {
        const std::string number = (level.number < 10 ? "0" : "") + std::to_string(level.number);
        if (text == number) return true;
    }
    return false;
}

}  // namespace

ScreenId LevelNumberWarp() {
    std::string& level = LaunchSettings.warpLevel;
    if (level != kDefaultWarpLevel) {
        level = kDefaultWarpLevel;
        return ScreenId::MainMenu;
    }
    // Read once: a refused entry draws the same list again.
    const PlayedLevels levels = LevelsPlayed();
    for (;;) {
        PrintLevelList(ActiveTraits(), levels);
        // The prompt ends at column 76; the line read there holds up to four characters,
        // to the edge of the screen, and never wraps.
        PrintAt(15, 36, "Please enter a number, or ENTER to exit: ");
        std::string entry = platform::ReadLine();
        if (entry.size() == 1) entry = "0" + entry;
        // Only a level of the list is kept; anything else asks again.
        if (entry.empty()) return ScreenId::MainMenu;
        if (Offered(levels, entry)) {
            level = entry;
            return ScreenId::MainMenu;
        }
    }
}
