#include "app/launch.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/command_line.h"
#include "core/game_directory_error.h"
#include "core/records.h"
#include "platform/console/clock.h"
#include "platform/console/cp437.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"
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
    platform::ShellRun(kLaunchBatchName);
    platform::FileDelete(kLaunchBatchName);
    platform::ForgetTemporaryFile(moved);
    platform::ForgetTemporaryFile(source);
    platform::ReleaseDirectory(gameDirectory);
    return EndedWell(platform::LastProgramOutcome(), demoBefore) ? ScreenId::ExitScreen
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
