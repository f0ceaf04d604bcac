#include "files/parameter_file_viewer.h"

#include <string>
#include <vector>

#include "core/records.h"
#include "files/file_names.h"
#include "files/text_page.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kParameterFile = 1;

}  // namespace

ScreenId ParameterFileViewer() {
    MouseHidePointer();
    const std::string& name = LaunchSettings.parameterFile;
    // The file was there when it was chosen; removed since (or unreadable now), it is
    // reported over the main menu like any other missing file.
    std::vector<std::string> lines;
    try {
        platform::FileOpen(kParameterFile, GameDirectory() + name, platform::FileMode::Input);
        while (!platform::FileAtEnd(kParameterFile)) {
            lines.push_back(platform::FileReadLine(kParameterFile));
        }
        platform::FileClose(kParameterFile);
    } catch (const platform::DosError&) {
        platform::FileClose(kParameterFile);
        ShowCannotFindFile();
        return ScreenId::MainMenu;
    }
    ClearToGrey();
    PrintAt(1, 1, "The parameters in " + name + " are:");
    platform::Locate(3, 1);
    ShowLinesAndWait(lines);
    return ScreenId::MainMenu;
}
