#include "app/launch.h"

#include <array>
#include <string>
#include <string_view>

#include "app/recorded_demo.h"
#include "core/command_line.h"
#include "core/game_directory_error.h"
#include "core/records.h"
#include "platform/console/clock.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/text.h"
#include "platform/programs/process.h"
#include "platform/programs/temporary_files.h"
#include "platform/shell/shell.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// The farewell: six lines of 66 characters, then 22 characters that the closing line
// completes. The layout after Heretic is four columns wider and has a blank row on top.
constexpr std::array<std::string_view, 6> kFarewell = {
    "                                                                  ",
    "                   Thanks for playing with Warpdeck!              ",
    "                                                                  ",
    "    Your games, levels, PWADs and demos are one keypress away:    ",
    "    start Warpdeck again whenever you want to jump back in.       ",
    "                                                                  ",
};
constexpr std::string_view kFarewellLast = "  If you liked it then";
constexpr std::string_view kClosing = " Please, PLEASE PLEASE distribute Warpdeck! ";
constexpr std::string_view kWideClosing = " Please, PLEASE PLEASE distribute Warpdeck!   ";

constexpr bool AllOfWidth(const std::array<std::string_view, 6>& lines, size_t width) {
    for (std::string_view line : lines) {
        if (line.size() != width) return false;
    }
    return true;
}
static_assert(AllOfWidth(kFarewell, 66) && kFarewellLast.size() == 22 && kClosing.size() == 44);
static_assert(kWideClosing.size() == 46);

// Where the farewell stands. The game's last screen first moves up (13 rows after Heretic,
// else 8) and its top row is blanked, on through the first two cells of the next. After
// Heretic the wide box stands from row 10 (a blank row on top) at column 6; otherwise the
// box stands from row 16 (15 after Doom, 2 on a cleared screen) at column 8. The closing
// line starts at column 30 of the box's last row.
constexpr int kHereticMoveUp = 13;
constexpr int kMoveUp = 8;
constexpr int kTopBlanks = 82;
constexpr int kWideTop = 10;
constexpr int kWideColumn = 6;
constexpr int kWideWidth = 70;
constexpr int kTop = 16;
constexpr int kTopAfterDoom = 15;
constexpr int kTopOnClearScreen = 2;
constexpr int kColumn = 8;
constexpr int kClosingColumn = 30;
static_assert(kWideWidth == kFarewell[0].size() + 4);

// A farewell line in the wide layout: two more blanks on each side.
std::string Wide(std::string_view line) {
    return "  " + std::string(line) + "  ";
}

void SetBoxColours() {
    platform::SetColours(14, 4);
}

void EmptyLines(int count) {
    for (int i = 0; i < count; ++i) platform::PrintLine("");
}

// Alternates the closing line between yellow and light cyan on red, a second each, until
// a key is pressed; the key is taken.
[[noreturn]] void BlinkUntilKey(int row, int column, std::string_view closing) {
    for (;;) {
        for (int fg : {14, 11}) {
            platform::SetColours(fg, 4);
            PrintAt(row, column, closing);
            platform::WaitUpToOneSecond();
            if (platform::KeyWaiting()) {
                platform::InKey();
                EndProgram();
            }
        }
    }
}

// A batch file that will not run: removed where it lies, whatever else went wrong.
void RemoveBatch(const std::string& dosPath) {
    try {
        platform::FileDelete(dosPath);
    } catch (const platform::DosError&) {
    }
}

}  // namespace

ScreenId LaunchGame() {
    // What the games' directories are read ahead for is past: the launch needs none of it.
    platform::StopReadingAhead();
    MouseHidePointer();
    platform::CloseAllFiles();
    BuildCommandLine(true);
    SetHiddenColours();
    platform::ClearScreen();
    const std::string gameDirectory = GameDirectory();
    // The move's report stays invisible, black on black.
    const platform::CommandOutcome move = platform::ShellRun(
        std::string("MOVE ") + kLaunchBatchName + " " + platform::QuotedIfNeeded(gameDirectory));
    // A launch that cannot happen in the game's directory does not happen at all: the
    // trap ends the run and says why.
    if (!move.Done()) {
        RemoveBatch(kLaunchBatchName);
        throw GameDirectoryError(*move.error);
    }
    SetNormalColours();
    const platform::CommandOutcome drive = platform::ShellRun(ActiveGame.drive + ":");
    const platform::CommandOutcome cd =
        platform::ShellRun("CD " + platform::QuotedIfNeeded("\\" + ActiveGame.directory));
    if (!drive.Done() || !cd.Done()) {
        RemoveBatch(gameDirectory + kLaunchBatchName);
        const platform::DosError& why = drive.Done() ? *cd.error : *drive.error;
        throw GameDirectoryError(
            platform::DosError("change directory to", gameDirectory, why.reason(), why.host()));
    }
    platform::ClearScreen();
    LaunchSettings.gameWasRun = 1;
    const auto demoBefore = RecordedDemoStamp();
    // Only while the game runs: a signal that ends the run meanwhile removes it too.
    platform::NoteTemporaryFile(kLaunchBatchName);
    platform::ShellRun(kLaunchBatchName);
    platform::FileDelete(kLaunchBatchName);
    platform::ForgetTemporaryFile(kLaunchBatchName);
    return GameEndedWell(platform::LastProgramOutcome(), demoBefore) ? ScreenId::ExitScreen
                                                                     : ScreenId::FailedGameScreen;
}

ScreenId ExitScreen() {
    MouseHidePointer();
    SetNormalColours();
    const bool ran = LaunchSettings.gameWasRun == 1;

    if (ActiveGame.kind == GameKind::Heretic && ran) {
        EmptyLines(kHereticMoveUp);
        SetHiddenColours();
        PrintAt(1, 1, std::string(kTopBlanks, ' '));
        SetBoxColours();
        PrintAt(kWideTop, kWideColumn, std::string(kWideWidth, ' '));
        const int top = kWideTop + 1;
        for (size_t i = 0; i < kFarewell.size(); ++i) {
            PrintAt(top + static_cast<int>(i), kWideColumn, Wide(kFarewell[i]));
        }
        const int last = top + static_cast<int>(kFarewell.size());
        PrintAt(last, kWideColumn, Wide(kFarewellLast));
        BlinkUntilKey(last, kClosingColumn, kWideClosing);
    }

    EmptyLines(kMoveUp);
    PrintAt(1, 1, std::string(kTopBlanks, ' '));
    int top = kTop;
    if (ActiveGame.kind == GameKind::Doom && ran) top = kTopAfterDoom;
    if (ActiveGame.kind == GameKind::Hexen || !LaunchSettings.demoToRecord.empty() || !ran) {
        platform::ClearScreen();
        top = kTopOnClearScreen;
    }
    SetBoxColours();
    for (size_t i = 0; i < kFarewell.size(); ++i) {
        PrintAt(top + static_cast<int>(i), kColumn, kFarewell[i]);
    }
    const int last = top + static_cast<int>(kFarewell.size());
    PrintAt(last, kColumn, kFarewellLast);
    BlinkUntilKey(last, kClosingColumn, kClosing);
}

void EndProgram() {
    SetNormalColours();
    platform::EndProgram(0);
}
