// A parameter file of any bytes: the page shows exactly what printing every line of it
// from row 3 would leave on the screen, whether read in the page's own pieces or in small
// ones, and no file stays open.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "files/page_tail.h"
#include "files/parameter_file_viewer.h"
#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/files.h"
#include "platform/terminal/script_host.h"
#include "ui/screen_kit.h"

namespace {

const std::string kTitle = "The parameters in FUZZ.PAR are:";
constexpr const char* kPath = "C:\\G\\FUZZ.PAR";

bool SameScreen(const platform::ScreenState& a, const platform::ScreenState& b) {
    return a.cells == b.cells && a.row == b.row && a.column == b.column;
}

// The page as the screen prints it: the title, then each whole line from row 3.
platform::ScreenState Printed() {
    platform::ResetScreen();
    SetItemColours();
    platform::ClearScreen();
    PrintAt(1, 1, kTitle);
    platform::Locate(3, 1);
    platform::FileOpen(1, kPath, platform::FileMode::Input);
    while (!platform::FileAtEnd(1)) platform::PrintLine(platform::FileReadLine(1));
    platform::FileClose(1);
    return platform::Screen();
}

// The page kept by a PageTail from pieces of at most `limit` bytes.
platform::ScreenState InPieces(size_t limit) {
    platform::ResetScreen();
    SetItemColours();
    PageTail page;
    page.Add(kTitle);
    page.EndLine();
    page.EndLine();
    platform::FileOpen(1, kPath, platform::FileMode::Input);
    std::string piece;
    while (!platform::FileAtEnd(1)) {
        const bool ended = platform::FileReadLinePart(1, limit, piece);
        fuzz::Check(piece.size() <= limit, "a piece holds no more than its bound");
        page.Add(piece);
        if (ended) page.EndLine();
    }
    platform::FileClose(1);
    page.Show();
    return platform::Screen();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte is the bound of the second reading; the rest is the file.
    const size_t limit = 1 + data[0] % 200;
    fuzz::EmptyDir("c");
    fuzz::WriteFile("c/G/FUZZ.PAR", fuzz::AsText(data + 1, size - 1));
    fuzz::StartHeadless("c", "c");
    CreateRecords();
    ResetLaunchSettings();
    ActiveGame.drive = "C";
    ActiveGame.directory = "G\\";
    LaunchSettings.useParameterFile = 1;
    LaunchSettings.parameterFile = "FUZZ.PAR";
    try {
        ParameterFileViewer();
        fuzz::Check(false, "the page waits for a key");
    } catch (const platform::ScriptEnded&) {
    }
    const platform::ScreenState shown = platform::Screen();
    fuzz::Check(shown.offScreenLocates == 0, "every write is placed on the screen");
    fuzz::Check(!platform::FileIsOpen(1), "no file is left open");
    fuzz::Check(SameScreen(shown, Printed()), "the page is what printing every line leaves");
    fuzz::Check(SameScreen(shown, InPieces(limit)), "small pieces leave the same page");
    return 0;
}
