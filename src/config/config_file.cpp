#include "config/config_file.h"

#include <array>
#include <optional>

#include "core/command_line.h"
#include "core/error_trap_state.h"
#include "core/game_directory_error.h"
#include "core/records.h"
#include "platform/dos/directory_locks.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"

namespace {

constexpr int kConfigFile = 1;
// The lines the dialog writes are a word, a letter or a directory; a longer line makes the
// file one the dialog did not write, found after reading no more than this.
constexpr size_t kLongestLine = 4096;

struct LineTooLong {};

std::string ReadConfigLine() {
    std::string line;
    if (!platform::FileReadLinePart(kConfigFile, kLongestLine, line)) throw LineTooLong{};
    return line;
}

// Reads the file's groups of ten lines into `into`, the last group standing, and closes
// it: the last group's version line, or none when a line is longer than any the dialog
// writes. A file that ends inside a group raises the read past the end.
std::optional<std::string> ReadGroups(GameConfigRecord& into) {
    platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::Input);
    std::string version;
    try {
        while (!platform::FileAtEnd(kConfigFile)) {
            version = ReadConfigLine();
            into.ultimateDoom = ReadConfigLine();
            for (GameKind kind : kGameKinds) {
                const size_t k = Index(kind);
                into.drive[k] = ReadConfigLine();
                into.directory[k] = ReadConfigLine();
                into.installed[k] = into.drive[k].empty() ? 0 : 1;
            }
        }
    } catch (const LineTooLong&) {
        platform::FileClose(kConfigFile);
        return std::nullopt;
    }
    platform::FileClose(kConfigFile);
    return version;
}

// The file read without a dialog and without a change on disk: its games when it is
// usable, an empty record otherwise.
ConfigurationFound ReadWithoutChange(GameConfigRecord& into) {
    into = {};
    if (platform::FileSize(kConfigFileName) <= 0) return ConfigurationFound::None;
    try {
        if (ReadGroups(into) == kConfigVersionLine) return ConfigurationFound::Usable;
    } catch (const platform::ReadPastEndError&) {
        platform::FileClose(kConfigFile);
    }
    into = {};
    return ConfigurationFound::Unusable;
}

// A run that was cut short leaves PARMS.BAT in the game's directory. Opening every one
// first (created when absent) makes an unreachable directory fail before anything is
// deleted; games that share a directory share the file, which goes once. A link of that
// name is not opened, so that a dangling one never creates what it points to, and only the
// link itself is deleted. The directory is claimed meanwhile: one that another home's run
// holds has its game running, and its PARMS.BAT is left to it.
void RemoveStaleLaunchBatches() {
    std::array<bool, kGameCount> stale{};
    for (GameKind kind : kGameKinds) {
        stale[Index(kind)] =
            GameConfig.installed[Index(kind)] == 1 &&
            platform::ClaimDirectory(GameDirectory(kind)) != platform::DirectoryClaim::Another;
    }
    int opened = 0;
    for (GameKind kind : kGameKinds) {
        if (!stale[Index(kind)]) continue;
        const std::string path = GameDirectory(kind) + kLaunchBatchName;
        if (platform::FileIsLink(path)) continue;
        ++opened;
        platform::FileOpen(opened, path, platform::FileMode::ReadWrite);
    }
    for (int number = 1; number <= opened + 1; ++number) platform::FileClose(number);
    for (GameKind kind : kGameKinds) {
        if (!stale[Index(kind)]) continue;
        const std::string path = GameDirectory(kind) + kLaunchBatchName;
        if (platform::FileIsLink(path) || platform::FileExists(path)) platform::FileDelete(path);
        platform::ReleaseDirectory(GameDirectory(kind));
    }
}

// The ten lines of one group, each ended by CR LF.
std::string GroupText(int ultimate, const std::array<std::string, kGameCount>& drives,
                      const std::array<std::string, kGameCount>& directories) {
    std::string text = std::string(kConfigVersionLine) + "\r\n";
    text += ultimate == 1 ? "ULTIMATE\r\n" : "NOULTIMATE\r\n";
    for (GameKind kind : kGameKinds) {
        text += drives[Index(kind)] + "\r\n";
        text += directories[Index(kind)] + "\r\n";
    }
    return text;
}

}  // namespace

GameConfigRecord PreviousConfiguration;

ScreenId LoadConfiguration() {
    // Start-up ends with the first load: from here on every error goes to the trap.
    InstallErrorTrap();

    // A link that leads nowhere is no file yet: opening it would create what it names.
    if (platform::LinkLeadsNowhere(kConfigFileName)) {
        PreviousConfiguration = {};
        return ScreenId::ConfigurationDialog;
    }
    // Opened to write, so that a home where it cannot be written ends the start here; a
    // link only to read, as what it leads to is written only when it is a configuration.
    const bool link = platform::FileIsLink(kConfigFileName);
    platform::FileOpen(kConfigFile, kConfigFileName,
                       link ? platform::FileMode::Input : platform::FileMode::ReadWrite);
    if (platform::FileLength(kConfigFile) == 0) {
        platform::FileClose(kConfigFile);
        // An empty file holds nothing to lose; a link to one is left to the save.
        if (!link) platform::FileDelete(kConfigFileName);
        PreviousConfiguration = {};
        return ScreenId::ConfigurationDialog;
    }
    platform::FileClose(kConfigFile);

    // A file that ends inside a group raises the read past the end, which the trap answers
    // with a reconfiguration; one with a line too long is broken as one of the wrong
    // version is, and the dialog asks. Either stays until the dialog's answers replace it.
    const std::optional<std::string> version = ReadGroups(GameConfig);
    if (version != kConfigVersionLine) return ScreenId::ResetConfiguration;
    try {
        RemoveStaleLaunchBatches();
    } catch (const platform::DosError& error) {
        // A configured game's directory that is gone or out of reach.
        throw GameDirectoryError(error);
    }
    // The savegame list and the file prompts look names up in the games' directories.
    for (GameKind kind : kGameKinds) {
        if (GameConfig.installed[Index(kind)] == 1)
            platform::ReadDirectoryAhead(GameDirectory(kind));
    }
    return ScreenId::GameSelection;
}

ConfigurationFound ReadConfiguration() {
    return ReadWithoutChange(GameConfig);
}

ScreenId ResetConfiguration() {
    // A load the trap cut short may have left the file open.
    platform::FileClose(kConfigFile);
    // Opened to write, as the load opens it, so that a home where the answers could not be
    // saved (a read-only one, a pipe in the file's place) ends here and not after them; a
    // file made only for that goes again. A link is left to the save.
    if (!platform::FileIsLink(kConfigFileName)) {
        const bool existed = platform::NameExists(kConfigFileName);
        platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::ReadWrite);
        platform::FileClose(kConfigFile);
        if (!existed) platform::FileDelete(kConfigFileName);
    }
    // The file stays as it is until the dialog's answers are written in its place, so a
    // dialog left by Ctrl+C or a signal loses nothing; what it holds is offered.
    ReadWithoutChange(PreviousConfiguration);
    return ScreenId::ConfigurationDialog;
}

platform::Replacement ReplaceConfiguration() {
    return SaveConfiguration(GameConfig.ultimateDoom == "ULTIMATE" ? 1 : 0, GameConfig.drive,
                             GameConfig.directory);
}

platform::Replacement SaveConfiguration(int ultimate,
                                        const std::array<std::string, kGameCount>& drives,
                                        const std::array<std::string, kGameCount>& directories) {
    platform::FileClose(kConfigFile);
    // Written whole in place of the old file, which stays as it was until then; through a
    // link only to another Warpdeck configuration, never into a file of another kind.
    return platform::FileReplaceSameKind(kConfigFileName, GroupText(ultimate, drives, directories));
}
