/*
 * Shows the added parameters on a cleared page until a key is pressed.
 */
#include "files/manual_parameters_viewer.h"

#include "core/records.h"
#include "files/text_page.h"

ScreenId ManualParametersViewer() {
    ClearToGrey();
    ShowLinesAndWait({"You have added these parameters:", LaunchSettings.manualParameters});
    return ScreenId::MainMenu;
}
