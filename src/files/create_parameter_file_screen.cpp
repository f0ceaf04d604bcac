#include "files/create_parameter_file_screen.h"

#include <string>

#include "core/command_line.h"
#include "core/records.h"
#include "files/file_names.h"
#include "files/parameter_file_name.h"
#include "files/prompt_screen.h"
#include "files/text_page.h"
#include "platform/console/screen.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kParameterFile = 1;

// Writes ParameterString as the file's one line, replacing what was there. False when the
// file system refuses the name or the write; a file left half written is removed.
bool WriteParameterFile(const std::string& dosPath) {
    bool opened = false;
    try {
        platform::FileOpen(kParameterFile, dosPath, platform::FileMode::Output);
        opened = true;
        platform::FileWriteLine(kParameterFile, ParameterString);
        platform::FileClose(kParameterFile);
        return true;
    } catch (const platform::DosError&) {
    }
    if (opened) {
        // Best effort: the user is told the name did not work either way, and the run
        // goes on rather than ending in the trap over a file it could not finish.
        try {
            platform::FileClose(kParameterFile);
        } catch (const platform::DosError&) {
        }
        try {
            platform::FileDelete(dosPath);
        } catch (const platform::DosError&) {
        }
    }
    return false;
}

}  // namespace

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
    // A name too long for 8.3 or with a character DOS refuses, an existing file that is
    // not a parameter file, a missing folder, a name the file system refuses: the same
    // box, and the prompt again.
    if (!NameFits(answer) || !NameCharactersAllowed(answer) ||
        (platform::NameExists(path) && !IsParameterFileName(name)) || !WriteParameterFile(path)) {
        ShowInvalidFilename();
        return ScreenId::CreateParameterFileScreen;
    }
    ClearToGrey();
    ShowLinesAndWait({
        "The file " + UpperCase(name) + " had been created with these parameters:",
        ParameterString,
        "",
        "Press a key...",
    });
    return ScreenId::OtherOptions;
}
