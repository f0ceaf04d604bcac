#include "config/game_setup.h"

#include <optional>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "core/records.h"
#include "platform/console/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/start_directory.h"
#include "platform/programs/setup_host.h"

namespace {

using Kind = platform::Standing::Kind;

// Ultimate Doom is the Doom IWAD with a fourth episode (Freedoom's first IWAD has one).
constexpr std::string_view kFourthEpisode = "E4M1";

// "Doom II: " and the others, the names lined up.
std::string Label(GameKind kind) {
    std::string label = std::string(Traits(kind).displayName) + ":";
    label.resize(9, ' ');
    return label;
}

// A directory as the user types it at the dialog: "W:\DOOM2", "C:\".
std::string Shown(std::string_view drive, std::string_view directory) {
    std::string path = DosDirectoryPath(drive, directory);
    if (!directory.empty()) path.pop_back();
    return platform::Cp437ToPrintableUtf8(path);
}

std::string IwadNames(const IwadFacts& facts) {
    return std::string(facts.names[0]) +
           (facts.names[1].empty() ? "" : " or " + std::string(facts.names[1]));
}

std::string FindGameIwad(const IwadFacts& facts) {
    for (std::string_view name : facts.names) {
        if (name.empty()) continue;
        if (std::string path = platform::FindIwad(name); !path.empty()) return path;
    }
    return "";
}

// Sets `kind` up in its directory of the data drive: the IWAD linked there under the
// game's IWAD name, the wrapper under the game's name, both left alone where a file of the
// user's stands instead; fills the game's lines of GameConfig. The line to print, which
// says why when the game cannot be set up.
std::string SetUpGame(GameKind kind, const std::string& wrapper) {
    const size_t k = Index(kind);
    const GameTraits& game = Traits(kind);
    const std::string exe(game.exeName);
    const std::string iwadName = exe + ".WAD";
    const IwadFacts& facts = game.iwads;
    const platform::DataGameDirectory place = platform::FindDataGameDirectory(exe);
    if (place.host.empty()) {
        return "not set up: there is no data directory, as neither XDG_DATA_HOME nor HOME is set";
    }
    if (place.drive == 0) return "not set up: the data directory lies on no DOS drive";
    const std::string where = Shown(std::string(1, place.drive), place.directory);

    const platform::Standing iwadThere = platform::WhatStands(place.host, iwadName);
    const platform::Standing programThere = platform::WhatStands(place.host, exe);
    for (const auto* there : {&iwadThere, &programThere}) {
        if (there->kind == Kind::Other) {
            return "not set up: " + platform::Utf8ToPrintable(there->host) + " is in the way";
        }
    }
    const bool ownIwad = iwadThere.kind == Kind::File;
    const std::string iwad = ownIwad ? iwadThere.host : FindGameIwad(facts);
    if (iwad.empty()) {
        return "not set up: no " + IwadNames(facts) + " where the source ports look; " +
               std::string(facts.remedy);
    }
    const std::string iwadShown = platform::Utf8ToPrintable(iwad);

    const bool ownProgram = programThere.kind == Kind::File;
    std::string runBy = "its own " + exe + " there";
    if (!ownProgram) {
        if (wrapper.empty()) {
            return "not set up: found " + iwadShown +
                   ", but warpdeck-source-port, which runs it, is neither beside warpdeck nor "
                   "on PATH";
        }
        const platform::EngineAnswer engine = platform::WrapperEngine(wrapper, exe);
        if (!engine.found) return "not set up: found " + iwadShown + ", but " + engine.text;
        runBy = engine.text;
    }

    std::optional<std::string> failure = platform::MakeGameDirectory(place.host);
    if (!failure && !ownIwad) failure = platform::PutLink(place.host, iwadName, iwad);
    if (!failure && !ownProgram) failure = platform::PutLink(place.host, exe, wrapper);
    if (failure) return "not set up: " + *failure;
    GameConfig.installed[k] = 1;
    GameConfig.drive[k] = std::string(1, place.drive);
    GameConfig.directory[k] = place.directory;
    std::string line = where + " with " + iwadShown;
    if (game.ultimateEdition) {
        const bool ultimate = platform::WadHasLump(iwad, kFourthEpisode);
        GameConfig.ultimateDoom = ultimate ? "ULTIMATE" : "NOULTIMATE";
        if (ultimate) line += " (Ultimate Doom)";
    }
    return line + ", run by " + runBy;
}

// True when the configuration names the directory that setup makes for the game: its own
// to renew, or to drop when the game can no longer be set up.
bool ConfiguredBySetup(GameKind kind) {
    const size_t k = Index(kind);
    const platform::DataGameDirectory place = platform::FindDataGameDirectory(Traits(kind).exeName);
    return place.drive != 0 && GameConfig.drive[k] == std::string(1, place.drive) &&
           GameConfig.directory[k] == place.directory;
}

bool SameGames(const GameConfigRecord& a, const GameConfigRecord& b) {
    return a.drive == b.drive && a.directory == b.directory && a.ultimateDoom == b.ultimateDoom;
}

}  // namespace

SetupOutcome RunGameSetup() {
    const std::string home = platform::Utf8ToPrintable(platform::CurrentHostDirectory());
    const ConfigurationFound found = ReadConfiguration();
    const GameConfigRecord before = GameConfig;
    if (GameConfig.ultimateDoom.empty()) GameConfig.ultimateDoom = "NOULTIMATE";
    const std::string wrapper = platform::FindSourcePortWrapper();

    std::string report;
    bool inDataDrive = false;
    for (GameKind kind : kGameKinds) {
        const size_t k = Index(kind);
        report += Label(kind);
        if (GameConfig.installed[k] == 1 && !ConfiguredBySetup(kind)) {
            report +=
                Shown(GameConfig.drive[k], GameConfig.directory[k]) + ", as configured, kept\n";
            continue;
        }
        GameConfig.installed[k] = 0;
        GameConfig.drive[k].clear();
        GameConfig.directory[k].clear();
        report += SetUpGame(kind, wrapper) + "\n";
        inDataDrive = inDataDrive || GameConfig.drive[k] == std::string(1, platform::kDataDrive);
    }

    if (InstalledGameCount() == 0) {
        return {1, report + "No game is set up, and WARPDECK.CFG is left as it was.\n"};
    }
    if (inDataDrive) {
        report += std::string("Drive ") + platform::kDataDrive + " is " +
                  platform::Utf8ToPrintable(platform::DriveRoot(platform::kDataDrive)) + ".\n";
    }
    if (found == ConfigurationFound::Usable && SameGames(before, GameConfig)) {
        return {0, report + "WARPDECK.CFG in " + home + " names these games already.\n"};
    }
    const platform::Replacement written = ReplaceConfiguration();
    report += "WARPDECK.CFG is written in " + home;
    if (written.at == platform::ReplacedAt::Link) {
        report += ", in place of a link to " + platform::Utf8ToPrintable(written.linkedTo) +
                  ", which is no Warpdeck configuration and is left as it was";
    } else if (found == ConfigurationFound::Unusable) {
        report += ", in place of one it could not read";
    }
    return {0, report + ". Start warpdeck to play.\n"};
}
