#include "files/create_parameter_file_screen.h"

#include <string>

#include "core/command_line.h"
#include "core/records.h"
#include "files/file_names.h"
#include "files/parameter_file_name.h"
#include "files/prompt_screen.h"
#include "files/text_page.h"
#include "platform/console/screen.h"
#include "platform/dos/files.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

ScreenId CreateParameterFileScreen() {
    MouseHidePointer();
    platform::ClearScreen();
    BuildCommandLine(false);
    const std::string answer = PromptScreen(
        {
            "Please enter the filename of the alternate parameter file you wish",
            "    to create (.PAR extension recommended), or ENTER to exit...   ",
        },
        PromptVariant::ParameterFile);
    if (answer.empty()) return ScreenId::OtherOptions;
    const std::string name = ParameterFileName(answer);
    const std::string path = GameDirectory() + name;
    // A name too long for 8.3 or with a character DOS refuses, one that leads out of the
    // game's directory, an existing file that is not a parameter file, a missing folder, a
    // name taken by what is no file (a directory, a pipe): the same box, and the prompt
    // again.
    if (!NameFits(answer) || !NameCharactersAllowed(answer) || !StaysInGameDirectory(answer) ||
        (platform::NameExists(path) && !IsParameterFileName(name)) ||
        !platform::FileNameUsable(path)) {
        ShowInvalidFilename();
        return ScreenId::CreateParameterFileScreen;
    }
    // Written whole or not at all: a write that fails (a full disk) leaves the old file
    // as it was and goes to the trap with its reason.
    platform::FileReplace(path, ParameterString + "\r\n");
    ClearToGrey();
    ShowLinesAndWait({
        "The file " + UpperCase(name) + " had been created with these parameters:",
        ParameterString,
        "",
        "Press a key...",
    });
    return ScreenId::OtherOptions;
}
