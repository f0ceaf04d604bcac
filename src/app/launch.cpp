#include "app/launch.h"

#include <string>
#include <string_view>

#include "app/recorded_demo.h"
#include "core/command_line.h"
#include "core/game_directory_error.h"
#include "core/records.h"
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
