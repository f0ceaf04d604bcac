#include "menus/episode_map_entry.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/records.h"
#include "menus/warp_levels.h"
#include "platform/console/keyboard.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kPromptColumn = 60;
constexpr char kEscape = 27;

void NoWarp() {
    LaunchSettings.warpEpisode = kDefaultWarpEpisode;
    LaunchSettings.warpMap = kDefaultWarpMap;
}

// Prints the prompt from `row` and reads keys until one from 1 to `last`, which goes into
// `field`; false on ESC. Only an accepted key is stored, so the field never holds a key
// that was refused. Each character read is a key of its own: an extended key's zero and
// scan code both fall outside the digits and are ignored one after the other.
bool AskDigit(std::span<const std::string_view> prompt, int row, char last, std::string& field) {
    for (;;) {
        for (size_t i = 0; i < prompt.size(); ++i) {
            PrintAt(row + static_cast<int>(i), kPromptColumn, prompt[i]);
        }
        const char key = platform::ReadKeyChar();
        if (key == kEscape) return false;
        if (key >= '1' && key <= last) {
            field = std::string(1, key);
            return true;
        }
    }
}

}  // namespace

ScreenId EpisodeMapWarp() {
    if (LaunchSettings.warpEpisode != kDefaultWarpEpisode ||
        LaunchSettings.warpMap != kDefaultWarpMap) {
        NoWarp();
        return ScreenId::MainMenu;
    }
    const PlayedLevels levels = LevelsPlayed();
    PrintLevelList(ActiveTraits(), levels);
    return EpisodeMapEntry(levels);
}

ScreenId EpisodeMapEntry(const PlayedLevels& levels) {
    SetItemColours();
    const char limit = static_cast<char>('0' + levels.episodes);

    const std::string range = std::string("(1 - ") + limit + "), or ESCAPE";
    const std::array<std::string_view, 4> episodePrompt = {"Please enter an", "episode number",
                                                           range, "to exit."};
    constexpr std::array<std::string_view, 3> kMapPrompt = {
        "Please enter a map", "number (1 - 9), or", "ESCAPE to exit: "};

    if (AskDigit(episodePrompt, 6, limit, LaunchSettings.warpEpisode)) {
        PrintAt(9, 69, LaunchSettings.warpEpisode);
        // A map from 1 to 9 keeps the choice; ESC drops the episode too.
        if (AskDigit(kMapPrompt, 11, '9', LaunchSettings.warpMap)) return ScreenId::MainMenu;
    }
    NoWarp();
    return ScreenId::MainMenu;
}
