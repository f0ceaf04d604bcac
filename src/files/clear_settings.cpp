#include "files/clear_settings.h"

#include "core/records.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

void ClearAllSettings(bool quiet) {
    SetItemColours();
    LaunchSettingsRecord& s = LaunchSettings;
    s.saveSlot = 9;
    s.demoToRecord.clear();
    s.demoToPlay.clear();
    s.parameterFile.clear();
    s.manualParameters.clear();
    ParameterString = " -DEVPARM";
    s.fast = s.noMonsters = s.noMusic = s.noSfx = s.respawn = s.turbo = 0;
    s.skill = 3;
    s.warpEpisode = "1";
    s.warpMap = "1";
    s.warpLevel = "01";
    s.useParameterFile = 0;
    for (int k = 1; k <= 9; ++k) PwadList[k].clear();
    if (quiet) return;

    // Drawn over the main menu, which stays visible behind it.
    PrintAt(19, 37, "All settings cleared. Press a key...");
    PrintShadow(20, 39, 74);
    WaitForButtonRelease();
    WaitForKeyOrButton();
    MouseHidePointer();
}
