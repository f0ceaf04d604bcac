/*
 * Keeps the records the screens share and answers questions derived from them. ChooseActiveGame
 * copies a game's names and location into ActiveGame, then LoadPlayChoices fills PlayWith;
 * ChosenIwad reads that choice, and PlayFolder and IwadParameter build on its answer. ActiveTraits
 * throws while no game is chosen.
 */
#include "core/records.h"

#include "core/play_choices.h"

GameConfigRecord GameConfig;
ActiveGameRecord ActiveGame;
LaunchSettingsRecord LaunchSettings;
PwadListRecord PwadList;
std::string ParameterString;
PlayWithRecord PlayWith;

void CreateRecords() {
    GameConfig = GameConfigRecord{};
    ActiveGame = ActiveGameRecord{};
    LaunchSettings = LaunchSettingsRecord{};
    PwadList = PwadListRecord{};
    ParameterString.clear();
    PlayWith = PlayWithRecord{};
}

// The demos, the switches such as fast, and PwadList outlast this reset, unlike ClearAllSettings,
// which in turn keeps gameWasRun and hexenClass.
void ResetLaunchSettings() {
    const LaunchSettingsRecord& d = kDefaultLaunchSettings;
    LaunchSettingsRecord& s = LaunchSettings;
    s.gameWasRun = d.gameWasRun;
    s.hexenClass = d.hexenClass;
    s.saveSlot = d.saveSlot;
    ParameterString = kParameterStringStart;
    s.warpLevel = d.warpLevel;
    s.warpEpisode = d.warpEpisode;
    s.warpMap = d.warpMap;
    s.skill = d.skill;
}

void ChooseActiveGame(GameKind kind) {
    const size_t k = Index(kind);
    const GameTraits& game = Traits(kind);
    ActiveGame.kind = kind;
    ActiveGame.exeName = game.exeName;
    ActiveGame.displayName = game.displayName;
    // The name must not be longer than kDisplayNameWidth: the unsigned subtraction would wrap to a
    // huge count.
    ActiveGame.namePad = std::string(kDisplayNameWidth - game.displayName.size(), ' ');
    ActiveGame.drive = GameConfig.drive[k];
    ActiveGame.directory = GameConfig.directory[k];
    ActiveGame.engine = {};
    // Comes last because it looks for files in GameDirectory(), built from the drive and directory
    // set above.
    LoadPlayChoices();
}

const GameTraits& ActiveTraits() {
    return Traits(ActiveGame.kind.value());
}

int InstalledGameCount() {
    int count = 0;
    for (GameKind kind : kGameKinds) count += GameConfig.installed[Index(kind)];
    return count;
}

std::string DosDirectoryPath(std::string_view drive, std::string_view directory) {
    std::string path(drive);
    path += ":\\";
    path += directory;
    return path;
}

std::string GameDirectory() {
    return DosDirectoryPath(ActiveGame.drive, ActiveGame.directory);
}

std::string GameDirectory(GameKind kind) {
    return DosDirectoryPath(GameConfig.drive[Index(kind)], GameConfig.directory[Index(kind)]);
}

const IwadFile* ChosenIwad() {
    // With no IWADs listed, iwad is 0 and so is the size, so 0 >= 0 gives null.
    if (!ActiveGame.kind || PlayWith.iwad >= PlayWith.iwads.size()) return nullptr;
    const std::span<const IwadFile> files = ActiveTraits().iwads.files;
    // Two steps: with iwads {0, 2} and iwad 1, the file in force is files[2].
    const size_t k = PlayWith.iwads[PlayWith.iwad];
    return k < files.size() ? &files[k] : nullptr;
}

std::string PlayFolder() {
    const IwadFile* iwad = ChosenIwad();
    if (iwad == nullptr || iwad->role == IwadRole::Own) return {};
    // In a link without a dot, find gives npos and the whole name becomes the folder.
    return std::string(iwad->link.substr(0, iwad->link.find('.'))) + "\\";
}

std::string IwadParameter() {
    const IwadFile* iwad = ChosenIwad();
    if (iwad == nullptr || (PlayWith.iwads.size() == 1 && iwad->role == IwadRole::Own)) return {};
    return " -IWAD " + std::string(iwad->link);
}
