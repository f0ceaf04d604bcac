#include "files/clear_settings.h"

#include "core/records.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

void ClearAllSettings(bool quiet) {
    SetItemColours();
    LaunchSettingsRecord cleared = kDefaultLaunchSettings;
    // Kept: the Hexen class, the label (read only while parameters are set), and whether
    // a game ran.
    cleared.gameWasRun = LaunchSettings.gameWasRun;
    cleared.hexenClass = LaunchSettings.hexenClass;
    cleared.manualParametersLabel = LaunchSettings.manualParametersLabel;
    LaunchSettings = cleared;
    ParameterString = kParameterStringStart;
    PwadList = PwadListRecord{};
    if (quiet) return;

    // Drawn over the main menu, which stays visible behind it.
    PrintAt(19, 37, "All settings cleared. Press a key...");
    PrintShadow(20, 39, 74);
    WaitForButtonRelease();
    WaitForKeyOrClick();
    MouseHidePointer();
}
