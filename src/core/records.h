// Everything one run knows, in module-wide records that every screen reads and writes in
// place. Field names follow the documentation (`LaunchSettings.warpEpisode`).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class GameKind { Doom, DoomII, Heretic, Hexen };

// The kinds in the order in which the program always tests them.
inline constexpr std::array<GameKind, 4> kGameKinds = {GameKind::Doom, GameKind::DoomII,
                                                       GameKind::Heretic, GameKind::Hexen};
inline constexpr size_t Index(GameKind kind) {
    return static_cast<size_t>(kind);
}

// Each game's program name (also the name that picks it on Warpdeck's command line), the
// name users see, and the blanks that bring that name to 7 characters.
struct GameNames {
    std::string_view exeName;
    std::string_view displayName;
    std::string_view namePad;
};
inline constexpr std::array<GameNames, 4> kGameNames = {{
    {"DOOM", "Doom", "   "},
    {"DOOM2", "Doom II", ""},
    {"HERETIC", "Heretic", ""},
    {"HEXEN", "Hexen", "  "},
}};

// Where each game is installed; loaded from and saved to WARPDECK.CFG.
struct GameConfigRecord {
    std::array<int, 4> installed{};          // 1 when the game's drive text is not empty
    std::array<std::string, 4> drive{};      // one upper-case letter without colon
    std::array<std::string, 4> directory{};  // below the root, ending in "\"; empty for root
    std::string ultimateDoom;                // "ULTIMATE" or "NOULTIMATE"
};

// The game the user is working with; all but `kind` are derived by the main menu.
struct ActiveGameRecord {
    std::optional<GameKind> kind;  // none until the first game selection
    std::string exeName;           // "DOOM", "DOOM2", "HERETIC", "HEXEN"
    std::string displayName;       // "Doom", "Doom II", "Heretic", "Hexen"
    std::string namePad;           // blanks that bring displayName to 7 characters
    std::string drive;
    std::string directory;
};

// Every launch choice, held as the exact text or number the command line carries.
struct LaunchSettingsRecord {
    int gameWasRun = 0;       // 1 from the moment the launch batch file runs
    std::string warpEpisode;  // one digit (Doom, Heretic)
    std::string warpMap;      // one digit (Doom, Heretic)
    std::string warpLevel;    // two digits (Doom II, Hexen)
    int skill = 0;            // 1 to 5
    std::string hexenClass;   // "0" fighter, "1" cleric, "2" mage
    int fast = 0;
    int noMonsters = 0;
    int noMusic = 0;
    int noSfx = 0;
    int respawn = 0;
    int turbo = 0;
    int saveSlot = 0;                   // 9 means none
    std::string demoToRecord;           // base name without ".LMP"
    std::string demoToPlay;             // base name without ".LMP"
    std::string manualParameters;       // upper case, passed as typed
    std::string manualParametersLabel;  // what the main menu shows for them
    std::string parameterFile;          // name of the parameter file in the game directory
    int useParameterFile = 0;
};

// Nine PWAD names, entries 1 to 9 (index 0 unused), kept without gaps.
struct PwadListRecord {
    std::array<std::string, 10> entry{};
    std::string& operator[](int k) { return entry[static_cast<size_t>(k)]; }
    const std::string& operator[](int k) const { return entry[static_cast<size_t>(k)]; }
};

extern GameConfigRecord GameConfig;
extern ActiveGameRecord ActiveGame;
extern LaunchSettingsRecord LaunchSettings;
extern PwadListRecord PwadList;
extern std::string ParameterString;

// Gives every record its value before the first game selection: 0 or empty.
void CreateRecords();
// The reset with which game selection begins; leaves every other field alone.
void ResetLaunchSettings();
// The number of installed games.
int InstalledGameCount();
