// Everything one run knows, in module-wide records that every screen reads and writes in
// place. Field names follow the documentation (`LaunchSettings.warpEpisode`).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_traits.h"

// Where each game is installed; loaded from and saved to WARPDECK.CFG.
struct GameConfigRecord {
    std::array<int, kGameCount> installed{};      // 1 when the game's drive text is not empty
    std::array<std::string, kGameCount> drive{};  // one upper-case letter without colon
    std::array<std::string, kGameCount>
        directory{};           // below the root, ending in "\"; empty for root
    std::string ultimateDoom;  // "ULTIMATE" or "NOULTIMATE"
};

// The game the user is working with. Only game selection writes it: it empties the record,
// then ChooseActiveGame fills every field at once from the chosen kind.
struct ActiveGameRecord {
    std::optional<GameKind> kind;  // none until the first game selection
    std::string exeName;           // "DOOM", "DOOM2", "HERETIC", "HEXEN"
    std::string displayName;       // "Doom", "Doom II", "Heretic", "Hexen"
    std::string namePad;           // blanks that bring displayName to kDisplayNameWidth
    std::string drive;             // the game's drive letter, from GameConfig
    std::string directory;         // the game's directory below the root, from GameConfig
    EngineRecord engine;           // what the game's program runs, learnt as it is chosen
};

// A directory's DOS path from its drive letter and its directory below the root:
// "D" and "GAMES\DOOM2\" make "D:\GAMES\DOOM2\"; a file in it is this + its name.
std::string DosDirectoryPath(std::string_view drive, std::string_view directory);
// The active game's directory, where every file of the game lies (HEXNDATA below it).
std::string GameDirectory();
// A configured game's directory.
std::string GameDirectory(GameKind kind);

// The default launch choices: what a chosen game starts with and what clearing returns to.
inline constexpr std::string_view kDefaultWarpEpisode = "1";
inline constexpr std::string_view kDefaultWarpMap = "1";
inline constexpr std::string_view kDefaultWarpLevel = "01";
inline constexpr int kDefaultSkill = 3;                      // the middle difficulty
inline constexpr std::string_view kDefaultHexenClass = "0";  // the fighter
// No savegame to load: a number no engine's load menu gives a slot that it loads.
inline constexpr int kNoSaveSlot = 9;
// The start of every command line, and ParameterString until one is built.
inline constexpr std::string_view kParameterStringStart = " -DEVPARM";

// Every launch choice, held as the exact text or number the command line carries. A
// record made with {} holds the values before the first game selection (0 or empty);
// kDefaultLaunchSettings holds those a chosen game starts with.
struct LaunchSettingsRecord {
    int gameWasRun = 0;                   // 1 from the moment the launch batch file runs
    std::string warpEpisode{};            // one digit (Doom, Heretic)
    std::string warpMap{};                // one digit (Doom, Heretic)
    std::string warpLevel{};              // two digits (Doom II, Hexen)
    int skill = 0;                        // 1 to 5
    std::string hexenClass{};             // "0" fighter, "1" cleric, "2" mage
    int fast = 0;                         // 1: enemies faster and tougher
    int noMonsters = 0;                   // 1: no monsters
    int noMusic = 0;                      // 1: no background music
    int noSfx = 0;                        // 1: no sound effects
    int respawn = 0;                      // 1: enemies respawn
    int turbo = 0;                        // 1: the player runs faster
    int saveSlot = 0;                     // the engine's slot to load; kNoSaveSlot for none
    std::string demoToRecord{};           // base name without ".LMP"; empty for none
    std::string demoToPlay{};             // base name without ".LMP"; empty for none
    std::string manualParameters{};       // upper case, passed as typed; empty for none
    std::string manualParametersLabel{};  // what the main menu shows for them
    std::string parameterFile{};          // name of the parameter file in the game directory
    int useParameterFile = 0;             // 1: parameterFile is passed instead of the choices
};

// The choices a chosen game starts with; clearing returns to them but keeps the Hexen class.
inline const LaunchSettingsRecord kDefaultLaunchSettings = {
    .warpEpisode = std::string(kDefaultWarpEpisode),
    .warpMap = std::string(kDefaultWarpMap),
    .warpLevel = std::string(kDefaultWarpLevel),
    .skill = kDefaultSkill,
    .hexenClass = std::string(kDefaultHexenClass),
    .saveSlot = kNoSaveSlot,
};

// Nine PWAD names, entries 1 to 9 (index 0 unused), kept without gaps.
struct PwadListRecord {
    std::array<std::string, 10> entry{};
    std::string& operator[](int k) { return entry[static_cast<size_t>(k)]; }
    const std::string& operator[](int k) const { return entry[static_cast<size_t>(k)]; }
};

// How the engine that runs a game through the source-port wrapper was chosen: named by
// WARPDECK_PORT (which wins over any choice), chosen on the screen, or the first of the
// wrapper's list that is installed.
enum class EngineChosenBy { Port, Choice, Order };

// An engine the wrapper can run the game with: its command name and where it is.
struct EngineOffer {
    std::string name;  // "crispy-doom"
    std::string path;  // "/usr/games/crispy-doom", printable
};

// The IWAD and the engine the active game plays with, where there is a choice: filled
// once a game is chosen (core/play_choices), kept for the game in its directory's
// PLAYWITH.TXT until changed. Empty for a game that does not run through the wrapper, a
// DOS game, which plays with its own IWAD alone.
struct PlayWithRecord {
    bool viaSourcePort = false;  // the game's program is the wrapper, and it answered
    // The game's IWAD files in its directory, as indices into its row's files, in the
    // row's order; the one in force is iwads[iwad].
    std::vector<size_t> iwads;
    size_t iwad = 0;
    // The engines that can play the IWAD in force, and the one that runs it (its path;
    // empty with `noEngine` saying why).
    std::vector<EngineOffer> engines;
    std::string engine;
    std::string noEngine;
    EngineChosenBy chosenBy = EngineChosenBy::Order;
    // A choice PLAYWITH.TXT keeps that cannot be had now (its IWAD gone, its engine unable
    // to run the game) while another plays, said in its menu, and its line on the panel
    // shown, until chosen anew.
    std::string goneIwad;
    std::string goneEngine;
    // Why the last choice could not be written into PLAYWITH.TXT, said in its menu.
    std::string unkept;
};

extern GameConfigRecord GameConfig;
extern ActiveGameRecord ActiveGame;
extern LaunchSettingsRecord LaunchSettings;
extern PwadListRecord PwadList;
extern std::string ParameterString;
extern PlayWithRecord PlayWith;

// Gives every record its value before the first game selection: 0 or empty.
void CreateRecords();
// The reset with which game selection begins: eight fields back to their defaults; every
// other field is left alone.
void ResetLaunchSettings();
// Makes `kind` the active game: its names, its drive and directory from GameConfig, the
// IWAD in force and the engine its program runs on it (LoadPlayChoices).
void ChooseActiveGame(GameKind kind);
// The active game's row of the game table; asked only once a game is chosen.
const GameTraits& ActiveTraits();
// The number of installed games.
int InstalledGameCount();

// The active game's IWAD in force where it has a choice; none for a game that plays
// with its own IWAD alone.
const IwadFile* ChosenIwad();
// The folder below the game's directory where the savegames and demos of the IWAD in
// force lie: "TNT\" for TNT.WAD, "" for the game's own IWAD (and every DOS game).
std::string PlayFolder();
// What the command line names the IWAD by, " -IWAD TNT.WAD", where the game has a choice
// of IWADs or plays one other than its own; "" otherwise.
std::string IwadParameter();
