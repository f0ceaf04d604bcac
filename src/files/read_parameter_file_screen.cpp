#include "files/read_parameter_file_screen.h"

#include <string>

#include "core/records.h"
#include "files/file_names.h"
#include "files/parameter_file_name.h"
#include "files/prompt_screen.h"
#include "platform/console/keyboard.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

ScreenId ReadParameterFileScreen() {
    MouseHidePointer();
    LaunchSettingsRecord& s = LaunchSettings;
    // Chosen while a file is in use, the item stops using it.
    if (s.useParameterFile == 1) {
        s.useParameterFile = 0;
        s.parameterFile.clear();
        return ScreenId::OtherOptions;
    }
    const std::string answer = UpperCase(PromptScreen(
        {
            "Please enter the filename of the alternate parameter file you wish",
            "      to load (/D to search for *.PAR, or ENTER to exit)....      ",
        },
        PromptVariant::ParameterFile));
    if (answer.empty()) return ScreenId::OtherOptions;
    if (answer == "/D") return ShowDirectoryListing("*.PAR", ScreenId::ReadParameterFileScreen);
    if (!NameFits(answer)) {
        ShowInvalidFilename();
        // A long name with a "." asks for one more key before the prompt returns, and
        // leaves that key to be typed into it. A terminal never reports a shift key
        // pressed alone, so here only a key that types or moves ends the wait.
        if (answer.find('.') != std::string::npos) platform::WaitUntilKeyWaiting();
        return ScreenId::ReadParameterFileScreen;
    }
    if (!NameCharactersAllowed(answer) || !StaysInGameDirectory(answer)) {
        ShowInvalidFilename();
        return ScreenId::ReadParameterFileScreen;
    }
    const std::string name = ParameterFileName(answer);
    if (!FileFound(name)) {
        ShowCannotFindFile();
        return ScreenId::ReadParameterFileScreen;
    }
    s.parameterFile = name;
    s.useParameterFile = 1;
    return ScreenId::OtherOptions;
}
