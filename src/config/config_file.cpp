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

// Reads the file's groups of ten lines into GameConfig, the last group standing, and
// closes it: the last group's version line, or none when a line is longer than any the
// dialog writes. A file that ends inside a group raises the read past the end.
std::optional<std::string> ReadGroups() {
    platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::Input);
    std::string version;
    try {
        while (!platform::FileAtEnd(kConfigFile)) {
            version = ReadConfigLine();
            GameConfig.ultimateDoom = ReadConfigLine();
            for (GameKind kind : kGameKinds) {
                const size_t k = Index(kind);
                GameConfig.drive[k] = ReadConfigLine();
                GameConfig.directory[k] = ReadConfigLine();
                GameConfig.installed[k] = GameConfig.drive[k].empty() ? 0 : 1;
            }
        }
    } catch (const LineTooLong&) {
        platform::FileClose(kConfigFile);
        return std::nullopt;
    }
    platform::FileClose(kConfigFile);
    return version;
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

// A WARPDECK.CFG that is a link (a file kept in a dotfile repository) stays one: it is
// emptied rather than deleted, so that the save after the dialog writes through it.
void DiscardConfigurationFile() {
    if (platform::FileIsLink(kConfigFileName)) {
        platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::Output);
        platform::FileClose(kConfigFile);
    } else {
        platform::FileDelete(kConfigFileName);
    }
}

}  // namespace

ScreenId LoadConfiguration() {
    // Start-up ends with the first load: from here on every error goes to the trap.
    InstallErrorTrap();

    platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::ReadWrite);
    if (platform::FileLength(kConfigFile) == 0) {
        platform::FileClose(kConfigFile);
        DiscardConfigurationFile();
        return ScreenId::ConfigurationDialog;
    }
    platform::FileClose(kConfigFile);

    // A file that ends inside a group raises the read past the end, which the trap answers
    // with a reconfiguration; one with a line too long is broken as one of the wrong
    // version is: thrown away, and the dialog asks.
    const std::optional<std::string> version = ReadGroups();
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
    if (platform::FileSize(kConfigFileName) <= 0) return ConfigurationFound::None;
    try {
        if (ReadGroups() == kConfigVersionLine) return ConfigurationFound::Usable;
    } catch (const platform::ReadPastEndError&) {
        platform::FileClose(kConfigFile);
    }
    GameConfig = {};
    return ConfigurationFound::Unusable;
}

ScreenId ResetConfiguration() {
    platform::FileClose(kConfigFile);
    platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::ReadWrite);
    platform::FileClose(kConfigFile);
    DiscardConfigurationFile();
    return ScreenId::ConfigurationDialog;
}

void ReplaceConfiguration() {
    platform::FileClose(kConfigFile);
    platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::Output);
    SaveConfiguration(GameConfig.ultimateDoom == "ULTIMATE" ? 1 : 0, GameConfig.drive,
                      GameConfig.directory);
}

void SaveConfiguration(int ultimate, const std::array<std::string, kGameCount>& drives,
                       const std::array<std::string, kGameCount>& directories) {
    platform::FileClose(kConfigFile);
    platform::FileOpen(kConfigFile, kConfigFileName, platform::FileMode::Append);
    platform::FileWriteLine(kConfigFile, kConfigVersionLine);
    platform::FileWriteLine(kConfigFile, ultimate == 1 ? "ULTIMATE" : "NOULTIMATE");
    for (GameKind kind : kGameKinds) {
        platform::FileWriteLine(kConfigFile, drives[Index(kind)]);
        platform::FileWriteLine(kConfigFile, directories[Index(kind)]);
    }
    platform::FileClose(kConfigFile);
}
