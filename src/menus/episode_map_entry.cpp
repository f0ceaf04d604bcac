#include "menus/episode_map_entry.h"

#include <array>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/keyboard.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kPromptColumn = 60;
constexpr char kEscape = 27;

void NoWarp() {
    LaunchSettings.warpEpisode = "1";
    LaunchSettings.warpMap = "1";
}

// The fourth episode can be chosen only in Ultimate Doom.
char EpisodeLimit() {
    return GameConfig.ultimateDoom == "ULTIMATE" && ActiveGame.kind == GameKind::Doom ? '4' : '3';
}

// Each character read is a key of its own: an extended key's zero and scan code both
// fall outside the digits and are ignored one after the other.
char ReadOneKey(std::string& field) {
    const char key = platform::ReadKeyChar();
    field = std::string(1, key);
    return key;
}

}  // namespace

ScreenId EpisodeMapWarp(const LevelList& levels) {
    if (LaunchSettings.warpEpisode != "1" || LaunchSettings.warpMap != "1") {
        NoWarp();
        return ScreenId::MainMenu;
    }
    PrintLevelList(levels);
    return EpisodeMapEntry(levels);
}

ScreenId EpisodeMapEntry(const LevelList& levels) {
    SetItemColours();
    const char limit = EpisodeLimit();
    if (limit == '4') PrintFourthEpisode(levels);

    const std::array<std::string, 4> episodePrompt = {"Please enter an", "episode number",
                                                      std::string("(1 - ") + limit + "), or ESCAPE",
                                                      "to exit."};
    for (;;) {
        for (int i = 0; i < 4; ++i) PrintAt(6 + i, kPromptColumn, episodePrompt[i]);
        const char key = ReadOneKey(LaunchSettings.warpEpisode);
        if (key == kEscape) {
            NoWarp();
            return ScreenId::MainMenu;
        }
        if (key >= '1' && key <= limit) break;
    }
    PrintAt(9, 69, LaunchSettings.warpEpisode);

    constexpr std::array<std::string_view, 3> kMapPrompt = {
        "Please enter a map", "number (1 - 9), or", "ESCAPE to exit: "};
    for (;;) {
        for (int i = 0; i < 3; ++i) PrintAt(11 + i, kPromptColumn, kMapPrompt[i]);
        const char key = ReadOneKey(LaunchSettings.warpMap);
        if (key == kEscape) {
            NoWarp();
            return ScreenId::MainMenu;
        }
        if (key >= '1' && key <= '9') return ScreenId::MainMenu;
    }
}
