#include "app/launch.h"

#include <string>
#include <string_view>

#include "app/recorded_demo.h"
#include "core/command_line.h"
#include "core/game_directory_error.h"
#include "core/records.h"
#include "platform/console/cp437.h"
#include "platform/console/screen.h"
#include "platform/dos/directory_locks.h"
#include "platform/dos/drives.h"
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
    const std::string gameDirectory = GameDirectory();
    const std::string source = platform::AbsoluteDosPath(kLaunchBatchName);
    const std::string moved = platform::AbsoluteDosPath(gameDirectory + kLaunchBatchName);
    // The game's directory is this run's while its PARMS.BAT is there: another home that
    // names the same directory runs no game there meanwhile, nor takes the file away.
    if (platform::ClaimDirectory(gameDirectory) == platform::DirectoryClaim::Another) {
        throw platform::DosError("move " + platform::Cp437NameToUtf8(source) + " to", gameDirectory,
                                 "another Warpdeck is running a game there",
                                 platform::HostPathForReport(gameDirectory));
    }
    // Noted before it is written in the home and before it is moved, so that a signal that
    // ends the run at any step removes it wherever it stands.
    platform::NoteTemporaryFile(source);
    platform::NoteTemporaryFile(moved);
    BuildCommandLine(true);
    SetHiddenColours();
    platform::ClearScreen();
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
    platform::ShellRun(kLaunchBatchName);
    platform::FileDelete(kLaunchBatchName);
    platform::ForgetTemporaryFile(moved);
    platform::ForgetTemporaryFile(source);
    platform::ReleaseDirectory(gameDirectory);
    return GameEndedWell(platform::LastProgramOutcome(), demoBefore) ? ScreenId::ExitScreen
                                                                     : ScreenId::FailedGameScreen;
}
