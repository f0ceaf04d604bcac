#include "files/demo_record_screen.h"

#include "core/records.h"
#include "files/demo_names.h"
#include "files/file_names.h"
#include "files/prompt_screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

ScreenId DemoRecordScreen() {
    // Chosen again while a recording is set, the item takes the recording back.
    if (!LaunchSettings.demoToRecord.empty()) {
        LaunchSettings.demoToRecord.clear();
        return ScreenId::MainMenu;
    }
    MouseHidePointer();
    const std::string answer =
        PromptScreen({"Please enter the filename of the demo to record, or ENTER to exit."},
                     PromptVariant::Standard);
    if (answer.empty()) return ScreenId::MainMenu;
    const auto name = RecordDemoName(UpperCase(answer));
    if (!name) {
        ShowInvalidFilename();
        return ScreenId::DemoRecordScreen;
    }
    // The game records the file itself, so nothing is looked up here.
    LaunchSettings.demoToRecord = *name;
    LaunchSettings.demoToPlay.clear();
    return ScreenId::MainMenu;
}
