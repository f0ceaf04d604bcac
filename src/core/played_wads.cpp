#include "core/played_wads.h"

#include <string_view>

#include "core/records.h"
#include "platform/dos/files.h"

std::vector<PlayedWad> WadsPlayed() {
    std::vector<PlayedWad> wads;
    const std::string directory = GameDirectory();
    // The IWAD chosen for a game the wrapper runs; an expansion plays over the game's own,
    // whose level names it adds to.
    if (const IwadFile* chosen = ChosenIwad()) {
        if (chosen->role == IwadRole::Expansion) {
            wads.push_back({directory + std::string(ActiveTraits().iwads.files[0].link), true});
        }
        wads.push_back({directory + std::string(chosen->link), true});
    }
    for (std::string_view name : ActiveTraits().levelSources.iwadFiles) {
        if (!wads.empty()) break;
        if (name.empty()) continue;
        const std::string path = directory + std::string(name);
        if (platform::FileExists(path)) {
            wads.push_back({path, true});
            break;
        }
    }
    if (LaunchSettings.useParameterFile == 1) return wads;
    for (int k = 1; k <= 9 && !PwadList[k].empty(); ++k) {
        wads.push_back({directory + PwadList[k], false});
    }
    return wads;
}
