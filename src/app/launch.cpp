#include "app/launch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/command_line.h"
#include "core/game_directory_error.h"
#include "core/records.h"
#include "platform/console/cp437.h"
#include "platform/console/screen.h"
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

// Why nothing could be moved into the game's directory: the reason DOS gives for the
// directory, or the refusal of an existing one.
GameDirectoryError MoveFailure(const std::string& source, const std::string& directory) {
    const std::string operation = "move " + platform::Cp437NameToUtf8(source) + " to";
    try {
        platform::ResolveDosDirectory(directory, "move");
    } catch (const platform::DosError& error) {
        return GameDirectoryError(
            platform::DosError(operation, directory, error.reason(), error.host()));
    }
    return GameDirectoryError(platform::DosError(operation, directory, "access denied",
                                                 platform::HostPathForReport(directory)));
}

// True when the shell's current directory is the game's: compared on the host, since the
// shell shows a long name under its alias.
bool InGameDirectory(const std::string& gameDirectory) {
    try {
        return platform::ResolveDosDirectory(platform::CurrentDosDirectory(), "find") ==
               platform::ResolveDosDirectory(gameDirectory, "find");
    } catch (const platform::DosError&) {
        return false;
    }
}

// What the demo file being recorded looks like on disk: its size and time, none while it
// does not exist.
std::optional<std::pair<int64_t, int64_t>> DemoStamp() {
    if (LaunchSettings.demoToRecord.empty()) return std::nullopt;
    return platform::FileStamp(GameDirectory() + LaunchSettings.demoToRecord + ".LMP");
}

// The byte every engine here ends a finished demo with, after the last tic.
constexpr char kDemoEndMarker = '\x80';
constexpr size_t kDemoReadChunk = 1 << 16;
// DSDA-Doom follows the end marker with a footer of its own: a small WAD ("PWAD", its lump
// count and its directory's offset, little-endian) whose lump directory ends the file.
constexpr std::string_view kDemoFooter = "PWAD";
constexpr int64_t kFooterEntryBytes = 16;

uint32_t LittleEndian32(std::string_view bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
    return value;
}

// True when `tail`, the last bytes of a file of `size` bytes, is a finished demo: it ends
// with the end marker, or with the marker and a footer that reaches the file's end.
bool EndsLikeAFinishedDemo(std::string_view tail, int64_t size) {
    if (tail.empty()) return false;
    if (tail.back() == kDemoEndMarker) return true;
    const int64_t tailStart = size - static_cast<int64_t>(tail.size());
    for (size_t at = tail.find(kDemoFooter); at != std::string_view::npos;
         at = tail.find(kDemoFooter, at + 1)) {
        if (at == 0 || tail[at - 1] != kDemoEndMarker || at + 12 > tail.size()) continue;
        const int64_t lumps = LittleEndian32(tail.substr(at + 4, 4));
        const int64_t directory = LittleEndian32(tail.substr(at + 8, 4));
        if (tailStart + static_cast<int64_t>(at) + directory + lumps * kFooterEntryBytes == size) {
            return true;
        }
    }
    return false;
}

// True when the demo being recorded was finished. A game that failed while recording
// leaves a demo cut short, or none. Only its last two chunks are kept, which holds any
// footer.
bool DemoFinished() {
    const std::string path = GameDirectory() + LaunchSettings.demoToRecord + ".LMP";
    const int number = platform::FreeFileNumber();
    std::string tail;
    int64_t size = 0;
    try {
        platform::FileOpen(number, path, platform::FileMode::Input);
        while (!platform::FileAtEnd(number)) {
            const std::string chunk = platform::FileReadBytes(number, kDemoReadChunk);
            size += static_cast<int64_t>(chunk.size());
            if (tail.size() > kDemoReadChunk) tail.erase(0, tail.size() - kDemoReadChunk);
            tail += chunk;
        }
        platform::FileClose(number);
    } catch (const platform::DosError&) {
        platform::FileClose(number);
        return false;
    }
    return EndsLikeAFinishedDemo(tail, size);
}

// The games end every demo recording through their fatal-error exit ("Demo DEMO1.lmp
// recorded", status 255 from the source ports): a recording that left a finished demo
// behind ended well whatever the status says; one cut short did not.
bool EndedWell(const platform::ProgramOutcome& outcome,
               const std::optional<std::pair<int64_t, int64_t>>& demoBefore) {
    if (outcome.EndedWell()) return true;
    if (outcome.kind != platform::ProgramOutcome::Kind::Exited || !outcome.emulator.empty())
        return false;
    // A demo has a size; anything else in its place (a FIFO, a device) is never opened.
    const auto demoAfter = DemoStamp();
    return demoAfter.has_value() && demoAfter != demoBefore && demoAfter->first > 0 &&
           DemoFinished();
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
    const std::string source = platform::AbsoluteDosPath(kLaunchBatchName);
    const std::string moved = platform::AbsoluteDosPath(gameDirectory + kLaunchBatchName);
    // The move's report stays invisible, black on black.
    platform::ShellRun(std::string("MOVE ") + kLaunchBatchName + " " +
                       platform::QuotedIfNeeded(gameDirectory));
    // A launch that cannot happen in the game's directory does not happen at all: the
    // trap ends the run and says why.
    if (!platform::FileExists(moved) ||
        (source != moved && platform::FileExists(kLaunchBatchName))) {
        RemoveBatch(kLaunchBatchName);
        throw MoveFailure(source, gameDirectory);
    }
    SetNormalColours();
    platform::ShellRun(ActiveGame.drive + ":");
    platform::ShellRun("CD " + platform::QuotedIfNeeded("\\" + ActiveGame.directory));
    if (!InGameDirectory(gameDirectory)) {
        RemoveBatch(moved);
        throw GameDirectoryError(platform::DosError("change directory to", gameDirectory,
                                                    "path not found",
                                                    platform::HostPathForReport(gameDirectory)));
    }
    platform::ClearScreen();
    LaunchSettings.gameWasRun = 1;
    const auto demoBefore = DemoStamp();
    // Only while the game runs: a signal that ends the run meanwhile removes it too.
    platform::NoteTemporaryFile(kLaunchBatchName);
    platform::ShellRun(kLaunchBatchName);
    platform::FileDelete(kLaunchBatchName);
    platform::ForgetTemporaryFile(kLaunchBatchName);
    return EndedWell(platform::LastProgramOutcome(), demoBefore) ? ScreenId::ExitScreen
                                                                 : ScreenId::FailedGameScreen;
}
