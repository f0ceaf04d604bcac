#include "files/parameter_file_viewer.h"

#include <string>

#include "core/records.h"
#include "files/file_names.h"
#include "files/page_tail.h"
#include "files/text_page.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kParameterFile = 1;
// The file is read in pieces of this size, whatever its lines; of each piece, only what
// can stay in sight is kept.
constexpr size_t kPiece = 64 * 1024;

}  // namespace

ScreenId ParameterFileViewer() {
    MouseHidePointer();
    const std::string& name = LaunchSettings.parameterFile;
    // The title on row 1, the lines from row 3, as they would be printed; only what stays
    // on the screen is kept, so a file of any size takes the same room.
    PageTail page;
    page.Add("The parameters in " + name + " are:");
    page.EndLine();
    while (page.Rows() < 2) page.EndLine();
    // The file was there when it was chosen; removed since (or unreadable now), it is
    // reported over the main menu like any other missing file.
    try {
        platform::FileOpen(kParameterFile, GameDirectory() + name, platform::FileMode::Input);
        std::string piece;
        while (!platform::FileAtEnd(kParameterFile)) {
            const bool ended = platform::FileReadLinePart(kParameterFile, kPiece, piece);
            page.Add(piece);
            if (ended) page.EndLine();
        }
        platform::FileClose(kParameterFile);
    } catch (const platform::DosError&) {
        platform::FileClose(kParameterFile);
        ShowCannotFindFile();
        return ScreenId::MainMenu;
    }
    ClearToGrey();
    page.Show();
    WaitForKey();
    return ScreenId::MainMenu;
}
