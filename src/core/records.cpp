#include "core/records.h"

GameConfigRecord GameConfig;
ActiveGameRecord ActiveGame;
LaunchSettingsRecord LaunchSettings;
PwadListRecord PwadList;
std::string ParameterString;

void CreateRecords() {
    GameConfig = GameConfigRecord{};
    ActiveGame = ActiveGameRecord{};
    LaunchSettings = LaunchSettingsRecord{};
    PwadList = PwadListRecord{};
    ParameterString.clear();
}

void ResetLaunchSettings() {
    LaunchSettings.gameWasRun = 0;
    LaunchSettings.hexenClass = "0";
    LaunchSettings.saveSlot = 9;
    ParameterString = " -DEVPARM";
    LaunchSettings.warpLevel = "01";
    LaunchSettings.warpEpisode = "1";
    LaunchSettings.warpMap = "1";
    LaunchSettings.skill = 3;
}

int InstalledGameCount() {
    int count = 0;
    for (GameKind kind : kGameKinds) count += GameConfig.installed[Index(kind)];
    return count;
}
