/*
 * Asks for a demo name, checks it and keeps it in LaunchSettings.demoToPlay. A refused name or a
 * missing file returns this screen's own id, so the prompt can come back. An empty answer leaves
 * the settings as they were.
 */
#include "files/demo_play_screen.h"

#include "core/records.h"
#include "files/demo_names.h"
#include "files/file_names.h"
#include "files/prompt_screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

ScreenId DemoPlayScreen() {
    MouseHidePointer();
    // Chosen again while a playback is set, the item takes the playback back.
    if (!LaunchSettings.demoToPlay.empty()) {
        LaunchSettings.demoToPlay.clear();
        return ScreenId::MainMenu;
    }
    const std::string answer = UpperCase(
        PromptScreen({"   Please enter the filename of the demo you'd like play, /D to   ",
                      "                   search, or ENTER to exit.                      "},
                     PromptVariant::Standard));
    if (answer.empty()) return ScreenId::MainMenu;
    if (answer == "/D")
        return ShowDirectoryListing(PlayFolder() + "*.LMP", ScreenId::DemoPlayScreen);
    // DEMO1.LMP has 9 characters, within the 12 allowed with a dot, and becomes DEMO1; the lookup
    // below adds .LMP again.
    const auto name = PlayDemoName(answer);
    if (!name) {
        ShowInvalidFilename();
        return ScreenId::DemoPlayScreen;
    }
    // The demos of the IWAD in force, in its folder.
    if (!FileFound(PlayFolder() + *name + ".LMP")) {
        ShowCannotFindFile();
        return ScreenId::DemoPlayScreen;
    }
    LaunchSettings.demoToPlay = *name;
    // Playback and recording exclude each other; DemoRecordScreen clears demoToPlay likewise.
    LaunchSettings.demoToRecord.clear();
    return ScreenId::MainMenu;
}
