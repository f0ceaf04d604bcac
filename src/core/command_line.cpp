#include "core/command_line.h"

#include <string>

#include "core/records.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"

namespace {

// The six game options in the order the games are given them.
struct FlagOption {
    int LaunchSettingsRecord::*flag;
    const char* text;
};
constexpr FlagOption kFlagOptions[] = {
    {&LaunchSettingsRecord::fast, " -FAST"},
    {&LaunchSettingsRecord::noMonsters, " -NOMONSTERS"},
    {&LaunchSettingsRecord::noMusic, " -NOMUSIC"},
    {&LaunchSettingsRecord::noSfx, " -NOSFX"},
    {&LaunchSettingsRecord::respawn, " -RESPAWN"},
    {&LaunchSettingsRecord::turbo, " -TURBO 255"},
};

constexpr int kBatchFile = 1;

// Handed PWADs or extra parameters, most games stop at a notice about the modified game
// and wait for Enter; an echo piped in answers it.
std::string BatchPrefix(const GameTraits& game) {
    if (!game.modifiedGameNotice) return {};
    if (!PwadList[1].empty() || !LaunchSettings.manualParameters.empty()) return "echo | ";
    return {};
}

// A PWAD whose name begins with '-' would end the list of files as an option, and one that
// begins with '@' would be read as a response file: given with its directory, each reads
// as the file it is.
std::string PwadArgument(const std::string& name) {
    if (!name.empty() && (name.front() == '-' || name.front() == '@')) return ".\\" + name;
    return name;
}

std::string WarpParameters(const GameTraits& game) {
    const LaunchSettingsRecord& s = LaunchSettings;
    switch (game.warp) {
        case WarpStyle::EpisodeMap:
            return " -WARP " + s.warpEpisode + " " + s.warpMap;
        case WarpStyle::LevelNumber:
            return " -WARP " + s.warpLevel;
    }
    return {};  // not reached: every style is a case above
}

}  // namespace

void BuildCommandLine(bool writeBatch) {
    const GameTraits& game = ActiveTraits();
    const LaunchSettingsRecord& s = LaunchSettings;
    std::string text(kParameterStringStart);
    if (!s.manualParameters.empty()) text += " " + s.manualParameters;
    // A demo played back decides its own map; beside it, some engines read a warp as "skip
    // to that map" and play the demo unseen.
    if (s.demoToPlay.empty()) text += WarpParameters(game);
    if (!PwadList[1].empty()) text += " -FILE " + PwadArgument(PwadList[1]) + " ";
    for (int k = 2; k <= 9; ++k) {
        if (!PwadList[k].empty()) text += PwadArgument(PwadList[k]) + " ";
    }
    // A parameter file stands in for everything above.
    if (s.useParameterFile == 1) text = " @" + s.parameterFile;
    // The IWAD chosen on the screen holds whatever a parameter file says, as the
    // savegames and demos listed are that IWAD's.
    text += IwadParameter();
    if (!game.classes.empty()) text += " -CLASS " + s.hexenClass;
    // The slot as the engine numbers it (Crispy Doom's and Woof's go up to 77).
    if (s.saveSlot != kNoSaveSlot) text += " -LOADGAME " + std::to_string(s.saveSlot);
    if (!s.demoToRecord.empty()) text += " -RECORD " + s.demoToRecord;
    if (!s.demoToPlay.empty()) text += " -PLAYDEMO " + s.demoToPlay;
    for (const FlagOption& option : kFlagOptions) {
        if (s.*option.flag == 1) text += option.text;
    }
    text += " -SKILL " + std::to_string(s.skill);
    ParameterString = text;

    if (!writeBatch) return;
    // Created afresh: lines left by a run that was cut short must not run again. A link of
    // that name is replaced, not written through: what it points to is not ours.
    if (platform::FileIsLink(kLaunchBatchName)) platform::FileDelete(kLaunchBatchName);
    platform::FileOpen(kBatchFile, kLaunchBatchName, platform::FileMode::Output);
    try {
        platform::FileWriteLine(kBatchFile, "@echo off");
        platform::FileWriteLine(kBatchFile,
                                BatchPrefix(game) + ActiveGame.exeName + ParameterString);
        platform::FileClose(kBatchFile);
    } catch (const platform::DosError&) {
        // A batch cut short (a full disk) must not stay for a later start to find; the
        // first failure is the one reported.
        try {
            platform::FileClose(kBatchFile);
        } catch (const platform::DosError&) {
        }
        try {
            platform::FileDelete(kLaunchBatchName);
        } catch (const platform::DosError&) {
        }
        throw;
    }
}
