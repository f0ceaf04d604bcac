#include "core/played_wads.h"

#include <string_view>

#include "core/records.h"
#include "platform/dos/files.h"

std::vector<PlayedWad> WadsPlayed() {
    std::vector<PlayedWad> wads;
    const std::string directory = GameDirectory();
    for (std::string_view name : ActiveTraits().levelSources.iwadFiles) {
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
