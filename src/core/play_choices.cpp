#include "core/play_choices.h"

#include <algorithm>
#include <string_view>

#include "core/engines.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/names.h"
#include "platform/programs/source_port.h"

namespace {

// A line of PLAYWITH.TXT is a word, a blank and a name; longer lines are no choice.
constexpr size_t kLineLimit = 64;
constexpr std::string_view kIwadWord = "IWAD ";
constexpr std::string_view kEngineWord = "ENGINE ";

// What PLAYWITH.TXT holds for the active game.
struct KeptChoices {
    std::string iwad;    // a link name of the game's row, as written
    std::string engine;  // an engine's command name
};
KeptChoices Kept;

std::string PlayWithPath() {
    return GameDirectory() + std::string(kPlayWithFile);
}

KeptChoices ReadKept() {
    KeptChoices kept;
    const std::string path = PlayWithPath();
    if (platform::FileSize(path) <= 0) return kept;
    const int number = platform::FreeFileNumber();
    try {
        platform::FileOpen(number, path, platform::FileMode::Input);
        std::string line;
        for (int lines = 0; lines < 8 && !platform::FileAtEnd(number); ++lines) {
            // A line cut short by the bound is read on to its end and taken for nothing.
            bool whole = platform::FileReadLinePart(number, kLineLimit, line);
            if (!whole) {
                while (!whole && !platform::FileAtEnd(number)) {
                    whole = platform::FileReadLinePart(number, kLineLimit, line);
                }
                continue;
            }
            if (line.starts_with(kIwadWord)) kept.iwad = line.substr(kIwadWord.size());
            if (line.starts_with(kEngineWord)) kept.engine = line.substr(kEngineWord.size());
        }
    } catch (const platform::DosError&) {
    }
    platform::FileClose(number);
    return kept;
}

// A PLAYWITH.TXT: a few lines, each a choice or empty.
bool HoldsPlayChoices(std::string_view text) {
    if (text.empty()) return false;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty() && !line.starts_with(kIwadWord) && !line.starts_with(kEngineWord)) {
            return false;
        }
    }
    return true;
}

// Written through a link only to another PLAYWITH.TXT (one shared by two trees); a link
// to anything else is replaced, and what it led to is left as it was.
void WriteKept() {
    std::string text;
    if (!Kept.iwad.empty()) text += std::string(kIwadWord) + Kept.iwad + "\r\n";
    if (!Kept.engine.empty()) text += std::string(kEngineWord) + Kept.engine + "\r\n";
    PlayWith.unkept.clear();
    try {
        platform::FileReplaceSameKind(PlayWithPath(), text, HoldsPlayChoices);
    } catch (const platform::DosError& error) {
        // A file of Warpdeck's own that cannot be written ends no run: the choice goes
        // unkept, and the menu says why (the wrapper then runs what it ran).
        PlayWith.unkept = std::string(kPlayWithFile) + " could not be written (" + error.reason() +
                          "), so the choice is not kept.";
    }
}

// The engine for the IWAD in force, and the wrapper's others: one asking, whose answer
// the savegame list, the panel and the launch all read.
void LearnEngine() {
    const IwadFile* iwad = ChosenIwad();
    const FoundEngine found = FindEngine(GameDirectory(), ActiveGame.exeName,
                                         iwad != nullptr ? iwad->link : std::string_view{});
    ActiveGame.engine = found.engine;
    const platform::WrapperEngines& answer = found.wrapper;
    PlayWith.engines.clear();
    PlayWith.engine.clear();
    PlayWith.noEngine.clear();
    PlayWith.chosenBy = EngineChosenBy::Order;
    PlayWith.viaSourcePort = answer.answered;
    if (!answer.answered) return;
    for (const auto& offer : answer.can) PlayWith.engines.push_back({offer.name, offer.path});
    PlayWith.engine = answer.runs;
    PlayWith.noEngine = answer.none;
    switch (answer.by) {
        case platform::EngineSource::Port:
            PlayWith.chosenBy = EngineChosenBy::Port;
            break;
        case platform::EngineSource::Choice:
            PlayWith.chosenBy = EngineChosenBy::Choice;
            break;
        case platform::EngineSource::Order:
            PlayWith.chosenBy = EngineChosenBy::Order;
            break;
    }
    const bool keptOffered =
        std::any_of(PlayWith.engines.begin(), PlayWith.engines.end(),
                    [](const EngineOffer& offer) { return offer.name == Kept.engine; });
    PlayWith.goneEngine.clear();
    if (platform::IsEngineName(Kept.engine) && !keptOffered &&
        PlayWith.chosenBy != EngineChosenBy::Port) {
        PlayWith.goneEngine = Kept.engine;
    }
}

bool SameName(std::string_view a, std::string_view b) {
    return platform::DosUpperCase(a) == platform::DosUpperCase(b);
}

}  // namespace

void LoadPlayChoices() {
    PlayWith = PlayWithRecord{};
    Kept = {};
    if (!ActiveGame.kind) return;
    const std::span<const IwadFile> files = ActiveTraits().iwads.files;
    const std::string directory = GameDirectory();
    bool ownThere = false;
    for (size_t k = 0; k < files.size(); ++k) {
        if (platform::FileSize(directory + std::string(files[k].link)) <= 0) continue;
        // An expansion plays over the game's own IWAD, so only beside it.
        if (files[k].role == IwadRole::Expansion && !ownThere) continue;
        if (files[k].role == IwadRole::Own) ownThere = true;
        PlayWith.iwads.push_back(k);
    }
    Kept = ReadKept();
    bool keptThere = false;
    for (size_t i = 0; i < PlayWith.iwads.size(); ++i) {
        if (!SameName(files[PlayWith.iwads[i]].link, Kept.iwad)) continue;
        PlayWith.iwad = i;
        keptThere = true;
    }
    // Said only when it names one of the game's IWADs (any other text is no choice) and
    // another plays in its place.
    for (const IwadFile& file : files) {
        if (!keptThere && !PlayWith.iwads.empty() && SameName(file.link, Kept.iwad)) {
            PlayWith.goneIwad = file.link;
        }
    }
    LearnEngine();
    // Only a game the wrapper runs has a choice: every other plays with its own IWAD alone.
    if (!PlayWith.viaSourcePort) PlayWith = PlayWithRecord{};
}

void ChooseIwad(size_t k) {
    if (k >= PlayWith.iwads.size()) return;
    if (k != PlayWith.iwad) {
        LaunchSettings.warpEpisode = kDefaultLaunchSettings.warpEpisode;
        LaunchSettings.warpMap = kDefaultLaunchSettings.warpMap;
        LaunchSettings.warpLevel = kDefaultLaunchSettings.warpLevel;
        LaunchSettings.saveSlot = kNoSaveSlot;
        LaunchSettings.demoToPlay.clear();
    }
    PlayWith.iwad = k;
    PlayWith.goneIwad.clear();
    Kept.iwad = ChosenIwad()->link;
    WriteKept();
    LearnEngine();
}

void ChooseEngine(size_t k) {
    if (k >= PlayWith.engines.size()) return;
    const std::string before = PlayWith.engine;
    Kept.engine = PlayWith.engines[k].name;
    WriteKept();
    LearnEngine();
    // The savegame was listed from the files of the engine that ran until now.
    if (PlayWith.engine != before) LaunchSettings.saveSlot = kNoSaveSlot;
}

std::string IwadTitle(const IwadFile& iwad) {
    if (iwad.role == IwadRole::Own && ActiveTraits().ultimateEdition &&
        GameConfig.ultimateDoom == "ULTIMATE") {
        return "The Ultimate Doom";
    }
    return std::string(iwad.title);
}
