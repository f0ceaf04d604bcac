// A savegame of any bytes, for any of the games: the browser lists it or skips it, reads
// no further than it must, and keeps every line of its list on its own row.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "files/savegame_browser.h"
#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/files.h"
#include "platform/terminal/script_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the game; the rest is the savegame in slot 0.
    const GameKind kind = kGameKinds[data[0] % kGameKinds.size()];
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    static const char* const kFiles[] = {"c/G/DOOMSAV0.DSG", "c/G/DOOMSAV0.DSG", "c/G/HTICSAV0.HSG",
                                         "c/G/HEXNDATA/HEX0.HXS"};
    fuzz::EmptyDir("c");
    fuzz::MakeDir("c/G/HEXNDATA");
    fuzz::WriteFile(kFiles[Index(kind)], bytes);
    fuzz::StartHeadless("c", "c");
    CreateRecords();
    ResetLaunchSettings();
    GameConfig.installed[Index(kind)] = 1;
    GameConfig.drive[Index(kind)] = "C";
    GameConfig.directory[Index(kind)] = "G\\";
    ChooseActiveGame(kind);
    try {
        SavegameBrowser();
    } catch (const platform::ScriptEnded&) {
        // The list (or the no-savegames box) stands and waits for a key.
    }
    const platform::ScreenState& screen = platform::Screen();
    fuzz::Check(screen.offScreenLocates == 0, "every write is placed on the screen");
    // Nothing wrapped past a line's row or scrolled the screen: the rows outside the
    // background stay black and the row below the list holds its shadow or background.
    for (int column = 1; column <= 80; ++column) {
        fuzz::Check(platform::CellAt(1, column).ch == ' ' && platform::CellAt(25, column).ch == ' ',
                    "rows 1 and 25 stay empty");
    }
    fuzz::Check(platform::CellAt(12, 1).ch == 178, "the line of slot 0 stays on its row");
    fuzz::Check(!platform::FileIsOpen(1) && !platform::FileIsOpen(15), "no file is left open");
    fuzz::Check(LaunchSettings.saveSlot == kNoSaveSlot, "nothing is chosen without a key");
    return 0;
}
