#include "config/game_setup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "config/iwad_check.h"
#include "core/records.h"
#include "platform/console/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/names.h"
#include "platform/dos/start_directory.h"
#include "platform/programs/setup_host.h"

namespace {

using Kind = platform::Standing::Kind;
using platform::LumpState;

// Ultimate Doom is the Doom IWAD with a fourth episode (Freedoom's first IWAD has one).
constexpr std::string_view kFourthEpisode = "E4M1";
// What an engine leaves in a game's directory for its IWAD: savegames and demos.
constexpr std::string_view kPlayFiles[] = {".dsg", ".lmp"};
// Continuation lines stand under the text after the label.
const std::string kIndent(9, ' ');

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

std::string Printable(const std::string& host) {
    return platform::Utf8ToPrintable(host);
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::DosUpperCase(a) == platform::DosUpperCase(b);
}

// "doom2.wad, tnt.wad or freedm.wad": the IWADs (not the expansion) the game is looked
// for by.
std::string IwadNames(const IwadFacts& facts) {
    std::vector<std::string_view> names;
    for (const IwadFile& file : facts.files) {
        if (file.role != IwadRole::Expansion) names.push_back(file.source);
    }
    std::string text;
    for (size_t k = 0; k < names.size(); ++k) {
        if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
        text += names[k];
    }
    return text;
}

// One IWAD file of the game as the set-up leaves it.
struct IwadState {
    const IwadFile* file = nullptr;
    std::string path;  // what the game plays; "" when the file is not there
    IwadVerdict verdict;
};

// A link to make or remove in the game's directory.
struct LinkStep {
    std::string name;
    std::string target;  // "" to remove the link at `remove`
    std::string remove;
    bool leadsNowhere = false;  // a link to remove that leads to no file
};

// What setting one game up comes to, worked out before anything is changed.
struct GamePlan {
    std::string failure;           // why the game is not set up; "" when it is
    std::vector<IwadState> iwads;  // the files the game plays, in its row's order
    std::vector<LinkStep> steps;
    std::vector<std::string> changes;  // a line each: links changed, removed; files moved
    std::vector<std::string> passedOver;
    std::string movedTo;  // the folder the old layout's savegames and demos go into
    std::string runBy;
    bool linkProgram = false;
};

// True when the link is the set-up's for `file`: it leads to a file of that file's name.
bool LinkIsFor(const platform::Standing& there, const IwadFile& file) {
    return there.kind == Kind::Link && SameName(BaseName(there.target), file.source);
}

// The first of the places' files named as `file` that the engines can start on; the
// others are said.
std::optional<IwadState> FindPlayable(const GameTraits& game, const IwadFile& file,
                                      const std::vector<platform::IwadPlace>& places,
                                      std::vector<std::string>& passedOver) {
    for (const std::string& path : platform::IwadCandidates(places, file.source)) {
        IwadVerdict verdict = JudgeIwad(game, file, path);
        if (verdict.playable) return IwadState{&file, path, verdict};
        passedOver.push_back("passed over " + Printable(path) + ": " + verdict.why);
    }
    return std::nullopt;
}

// An older set-up linked Freedoom under the game's own IWAD name: that link, and the
// file it stands for, when the game's directory holds one.
const IwadFile* OldLayoutFile(const GameTraits& game, const platform::Standing& own,
                              const std::vector<platform::IwadPlace>& places) {
    if (own.kind != Kind::Link || own.target.empty() || own.target[0] != '/') return nullptr;
    const std::string directory = own.target.substr(0, own.target.rfind('/'));
    bool searched = false;
    for (const platform::IwadPlace& place : places) {
        searched = searched || (!place.file && place.path == directory);
    }
    if (!searched) return nullptr;
    for (const IwadFile& file : game.iwads.files) {
        if (file.role == IwadRole::Other && file.source.starts_with("freedoom") &&
            SameName(BaseName(own.target), file.source)) {
            return &file;
        }
    }
    return nullptr;
}

GamePlan PlanIwads(const GameTraits& game, const std::string& directory,
                   const std::vector<platform::IwadPlace>& places) {
    GamePlan plan;
    const bool rerun = platform::IsHostDirectory(directory);
    const platform::Standing own = platform::WhatStands(directory, game.iwads.files[0].link);
    const IwadFile* oldLayout = OldLayoutFile(game, own, places);
    bool ownPlayable = false;
    for (const IwadFile& file : game.iwads.files) {
        const platform::Standing there = platform::WhatStands(directory, file.link);
        const bool oldLink = &file == &game.iwads.files[0] && oldLayout != nullptr;
        if (there.kind == Kind::Other) {
            plan.passedOver.push_back(std::string(file.link) +
                                      " not linked: " + Printable(there.host) + " is in the way");
            continue;
        }
        const bool ours = there.kind == Kind::Nothing || LinkIsFor(there, file) || oldLink;
        // An expansion plays over the game's own IWAD, the whole game only.
        if (file.role == IwadRole::Expansion && !ownPlayable) {
            if (there.kind == Kind::Link && ours) {
                plan.steps.push_back({std::string(file.link), {}, there.host, !there.leads});
                plan.changes.push_back(
                    std::string(file.link) + " removed, was " + Printable(there.target) +
                    (there.leads ? ": the expansion needs the whole game" : ", which is gone"));
            }
            continue;
        }
        std::optional<IwadState> state;
        if (!ours) {
            // A file of the user's, or a link of theirs: it stays, and is played where it
            // leads somewhere.
            if (there.kind == Kind::File) state = IwadState{&file, there.host, {}};
            // Said by the file a link of theirs leads to, as the set-up's own links are.
            if (there.kind == Kind::Link && there.leads) {
                std::error_code unresolved;
                const std::filesystem::path leadsTo =
                    std::filesystem::canonical(there.host, unresolved);
                state = IwadState{&file, unresolved ? there.host : leadsTo.string(), {}};
            }
        } else {
            state = FindPlayable(game, file, places, plan.passedOver);
            if (state) {
                plan.steps.push_back({std::string(file.link), state->path, {}});
                if (there.kind == Kind::Link && there.target != state->path) {
                    plan.changes.push_back(std::string(file.link) + " now " +
                                           Printable(state->path) + ", was " +
                                           Printable(there.target));
                }
                // A rerun's new link is a change too; a first set-up's are its report.
                if (there.kind == Kind::Nothing && rerun) {
                    plan.changes.push_back(std::string(file.link) +
                                           " added: " + Printable(state->path));
                }
            } else if (IwadVerdict kept; there.kind == Kind::Link && !oldLink && there.leads &&
                                         (kept = JudgeIwad(game, file, there.host)).playable) {
                // Found nowhere the engines look now, but still there and whole: kept.
                state = IwadState{&file, there.target, kept};
            } else if (there.kind == Kind::Link) {
                plan.steps.push_back({std::string(file.link), {}, there.host, !there.leads});
                std::string line =
                    std::string(file.link) + " removed, was " + Printable(there.target);
                // Freedoom under the game's name from an older set-up is said with the move.
                if (!there.leads) {
                    line += ", which is gone";
                } else if (!oldLink) {
                    line += ", which is no IWAD the engines start on";
                }
                plan.changes.push_back(line);
            }
        }
        if (!state) continue;
        if (file.role == IwadRole::Own) ownPlayable = state->verdict.wholeGame;
        plan.iwads.push_back(std::move(*state));
    }
    if (oldLayout != nullptr)
        plan.movedTo = std::string(oldLayout->link.substr(0, oldLayout->link.find('.')));
    return plan;
}

// Works out how `kind` is set up in its directory of the data drive: its IWAD files
// linked there under their names, the wrapper under the game's name, both left alone
// where a file or a link of the user's stands instead.
GamePlan PlanGame(GameKind kind, const std::string& wrapper,
                  const std::vector<platform::IwadPlace>& places,
                  const platform::DataGameDirectory& place) {
    const GameTraits& game = Traits(kind);
    const std::string exe(game.exeName);
    GamePlan failed;
    if (place.host.empty()) {
        failed.failure = "there is no data directory, as neither XDG_DATA_HOME nor HOME is set";
        return failed;
    }
    if (place.drive == 0) {
        failed.failure = "the data directory lies on no DOS drive";
        return failed;
    }
    const platform::Standing program = platform::WhatStands(place.host, exe);
    const platform::Standing ownIwad = platform::WhatStands(place.host, game.iwads.files[0].link);
    for (const auto* there : {&ownIwad, &program}) {
        if (there->kind == Kind::Other) {
            failed.failure = Printable(there->host) + " is in the way";
            return failed;
        }
    }
    GamePlan plan = PlanIwads(game, place.host, places);
    if (plan.iwads.empty()) {
        plan.failure = "no " + IwadNames(game.iwads) + " where the source ports look; " +
                       std::string(game.iwads.remedy);
        return plan;
    }
    const std::string first = Printable(plan.iwads[0].path);
    // A program of the user's under the game's name runs it: a file, or a link that is not
    // to the wrapper.
    const bool ownProgram =
        program.kind == Kind::File ||
        (program.kind == Kind::Link && !platform::NamesSourcePortWrapper(program.target));
    plan.runBy = "its own " + exe + " there";
    if (!ownProgram) {
        if (wrapper.empty()) {
            plan.failure = "found " + first +
                           ", but warpdeck-source-port, which runs it, is neither beside warpdeck "
                           "nor on PATH";
            return plan;
        }
        const platform::EngineAnswer engine =
            platform::WrapperEngine(wrapper, exe, plan.iwads[0].path, place.host);
        if (!engine.found) {
            plan.failure = "found " + first + ", but " + engine.text;
            return plan;
        }
        plan.runBy = engine.text;
        plan.linkProgram = true;
    }
    return plan;
}

// Carries the plan out: everything when the game is set up, only the removal of links
// the set-up made that lead nowhere when it is not. The reason when a step fails.
std::optional<std::string> Apply(const GamePlan& plan, const std::string& directory,
                                 std::string_view exe, const std::string& wrapper,
                                 std::vector<std::string>& lines) {
    if (!plan.failure.empty()) {
        for (const LinkStep& step : plan.steps) {
            if (step.target.empty() && step.leadsNowhere) {
                if (auto failure = platform::RemoveLink(step.remove)) return failure;
            }
        }
        return std::nullopt;
    }
    if (auto failure = platform::MakeGameDirectory(directory)) return failure;
    if (!plan.movedTo.empty()) {
        const platform::FilesMoved moved =
            platform::MoveIntoFolder(directory, plan.movedTo, kPlayFiles);
        if (moved.moved > 0 || !moved.stayed.empty()) {
            std::string line = "savegames and demos of " + plan.movedTo + ".WAD, which played as " +
                               std::string(exe) + ".WAD: " + std::to_string(moved.moved) +
                               " moved to its folder " + plan.movedTo;
            if (!moved.stayed.empty()) {
                line += "; kept, as the folder holds one of the name:";
                for (const std::string& name : moved.stayed) line += " " + name;
            }
            lines.push_back(line);
        }
    }
    for (const LinkStep& step : plan.steps) {
        auto failure = step.target.empty() ? platform::RemoveLink(step.remove)
                                           : platform::PutLink(directory, step.name, step.target);
        if (failure) return failure;
    }
    if (plan.linkProgram) return platform::PutLink(directory, exe, wrapper);
    return std::nullopt;
}

// True when the configuration names the directory that setup makes for the game, as DOS
// compares names: its own to renew, or to drop when the game can no longer be set up.
bool ConfiguredBySetup(GameKind kind) {
    const size_t k = Index(kind);
    const platform::DataGameDirectory place = platform::FindDataGameDirectory(Traits(kind).exeName);
    return place.drive != 0 && SameName(GameConfig.drive[k], std::string(1, place.drive)) &&
           SameName(GameConfig.directory[k], place.directory);
}

bool SameGames(const GameConfigRecord& a, const GameConfigRecord& b) {
    return a.drive == b.drive && a.directory == b.directory && a.ultimateDoom == b.ultimateDoom;
}

// Sets `kind` up (or, with `dryRun`, only works out whether it could be) and fills its
// lines of GameConfig; the lines to print.
std::string SetUpGame(GameKind kind, const std::string& wrapper,
                      const std::vector<platform::IwadPlace>& places, bool dryRun) {
    const size_t k = Index(kind);
    const GameTraits& game = Traits(kind);
    const std::string exe(game.exeName);
    const std::string label = Label(kind);
    const platform::DataGameDirectory place = platform::FindDataGameDirectory(exe);
    GamePlan plan = PlanGame(kind, wrapper, places, place);
    std::vector<std::string> lines = plan.changes;
    if (!dryRun) {
        if (auto failure = Apply(plan, place.host, exe, wrapper, lines)) plan.failure = *failure;
    }
    std::string report;
    if (!plan.failure.empty()) {
        report = "not set up: " + plan.failure + "\n";
        // Only the links that led nowhere went.
        std::erase_if(lines,
                      [](const std::string& line) { return !line.ends_with(", which is gone"); });
    } else {
        GameConfig.installed[k] = 1;
        GameConfig.drive[k] = std::string(1, place.drive);
        GameConfig.directory[k] = place.directory;
        const IwadState& first = plan.iwads[0];
        if (game.ultimateEdition) {
            // Told by the lump for a file of the user's too, which is not checked.
            const std::string_view lump[] = {kFourthEpisode};
            const bool ultimate =
                platform::CheckWad(first.path, lump).lumps[0] != LumpState::Missing;
            GameConfig.ultimateDoom = ultimate ? "ULTIMATE" : "NOULTIMATE";
        }
        std::string marker = first.verdict.marker;
        if (game.ultimateEdition && GameConfig.ultimateDoom == "ULTIMATE")
            marker = " (Ultimate Doom)";
        report = Shown(std::string(1, place.drive), place.directory) + " with " +
                 Printable(first.path) + marker + ", run by " + plan.runBy + "\n";
        for (size_t i = 1; i < plan.iwads.size(); ++i) {
            report += kIndent + std::string(plan.iwads[i].file->link) + ": " +
                      Printable(plan.iwads[i].path) + plan.iwads[i].verdict.marker + "\n";
        }
    }
    for (const std::string& line : lines) report += label + line + "\n";
    for (const std::string& line : plan.passedOver) report += label + line + "\n";
    // Last, after every line of the game's IWADs.
    if (plan.failure.empty() && plan.iwads.size() > 1) {
        report += kIndent + "Choose the IWAD with I on Warpdeck's main menu.\n";
    }
    return report;
}

}  // namespace

SetupOutcome RunGameSetup(const std::string& commandDirectory, bool dryRun) {
    std::vector<std::string> skipped;
    const std::vector<platform::IwadPlace> places = platform::IwadPlaces(commandDirectory, skipped);
    std::string report;
    for (const std::string& line : skipped) report += line + "\n";
    const std::string home = platform::Utf8ToPrintable(platform::CurrentHostDirectory());
    const ConfigurationFound found = dryRun ? ConfigurationFound::None : ReadConfiguration();
    const GameConfigRecord before = GameConfig;
    if (GameConfig.ultimateDoom.empty()) GameConfig.ultimateDoom = "NOULTIMATE";
    const std::string wrapper = platform::FindSourcePortWrapper();

    bool inDataDrive = false;
    for (GameKind kind : kGameKinds) {
        const size_t k = Index(kind);
        if (GameConfig.installed[k] == 1 && !ConfiguredBySetup(kind)) {
            report += Label(kind) + Shown(GameConfig.drive[k], GameConfig.directory[k]) +
                      ", as configured, kept\n";
            continue;
        }
        GameConfig.installed[k] = 0;
        GameConfig.drive[k].clear();
        GameConfig.directory[k].clear();
        report += Label(kind) + SetUpGame(kind, wrapper, places, dryRun);
        inDataDrive = inDataDrive || GameConfig.drive[k] == std::string(1, platform::kDataDrive);
    }

    if (InstalledGameCount() == 0) {
        return {1, report + "No game is set up, and WARPDECK.CFG is left as it was.\n"};
    }
    if (dryRun) return {0, report};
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
