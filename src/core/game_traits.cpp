#include "core/game_traits.h"

#include "core/records.h"

namespace {

// clang-format off
constexpr LevelRow kDoomRows[] = {
    {"E1M1) Hangar", "E3M1) Hell Keep"},
    {"E1M2) Nuclear Plant", "E3M2) Slough of Despair"},
    {"E1M3) Toxin Refinery", "E3M3) Pandemonium"},
    {"E1M4) Command Control", "E3M4) House of Pain"},
    {"E1M5) Phobos Lab", "E3M5) Unholy Cathedral"},
    {"E1M6) Central Processing", "E3M6) Mt. Erebus"},
    {"E1M7) Computer Station", "E3M7) Limbo"},
    {"E1M8) Phobos Anomaly", "E3M8) Dis"},
    {"E1M9) Military Base", "E3M9) Warrens"},
    {"E2M1) Deimos Anamoly", ""},
    {"E2M2) Containment Area", ""},
    {"E2M3) Refinery", ""},
    {"E2M4) Deimos Lab", ""},
    {"E2M5) Command Center", ""},
    {"E2M6) Halls of the Damned", ""},
    {"E2M7) Spawning Vats", ""},
    {"E2M8) Tower of Babel", ""},
    {"E2M9) Fortress of Mystery", ""},
};

constexpr std::string_view kUltimateDoomRows[] = {
    "E4M1) Hell Beneath",
    "E4M2) Perfect Hatred",
    "E4M3) Sever the Wicked",
    "E4M4) Unruly Evil",
    "E4M5) They Will Repent",
    "E4M6) Against thee Wickedly",
    "E4M7) And Hell Followed",
    "E4M8) Unto the Cruel",
    "E4M9) Fear",
};

constexpr LevelRow kDoomIIRows[] = {
    {"1)  Entryway", "22) The Catacombs"},
    {"2)  Underhalls", "23) Barrels O' Fun"},
    {"3)  The Gantlet", "24) The Chasm"},
    {"4)  The Focus", "25) Bloodfalls"},
    {"5)  The Waste Tunnels", "26) The Abandoned Mines"},
    {"6)  The Crusher", "27) Monster Condo"},
    {"7)  Dead Simple", "28) The Spirit World"},
    {"8)  Tricks and Traps", "29) The Living End"},
    {"9)  The Pit", "30) Icon of Sin"},
    {"10) Refueling Base", "31) Wolfenstein"},
    {"11) \"O\" of Destruction", "32) Grosse"},
    {"12) The Factory", ""},
    {"13) Downtown", ""},
    {"14) The Inmost Dens", ""},
    {"15) Industrial Zone", ""},
    {"16) Suburbs", ""},
    {"17) Tenements", ""},
    {"18) The Courtyard", ""},
    {"19) The Citadel", ""},
    {"20) Gotcha!", ""},
    {"21) Nirvana", ""},
};

constexpr LevelRow kHereticRows[] = {
    {"E1M1) The Docks", "E3M1) The Storehouse"},
    {"E1M2) The Dungeons", "E3M2) The Cesspool"},
    {"E1M3) The Gatehouse", "E3M3) The Confluence"},
    {"E1M4) The Guard Tower", "E3M4) The Azure Fortress"},
    {"E1M5) The Citadel", "E3M5) The Ophidian Lair"},
    {"E1M6) The Cathedral", "E3M6) The Halls of Fear"},
    {"E1M7) The Crypts", "E3M7) The Chasm"},
    {"E1M8) Hell's Maw", "E3M8) D'Sparil's Keep"},
    {"E1M9) The Graveyard", "E3M9) The Aquifier"},
    {"E2M1) The Crater", ""},
    {"E2M2) The Lava Pits", ""},
    {"E2M3) The River of Fire", ""},
    {"E2M4) The Ice Grotto", ""},
    {"E2M5) The Catacombs", ""},
    {"E2M6) The Labyrinth", ""},
    {"E2M7) The Great Hall", ""},
    {"E2M8) The Portal of Chaos", ""},
    {"E2M9) The Glacier", ""},
};

constexpr LevelRow kHexenRows[] = {
    {"1)  Winnowing Hall", "22) Gibbet"},
    {"2)  Seven Portals", "23) Effluvium"},
    {"3)  Guardian of Ice", "24) Dungeons"},
    {"4)  Guardian of Fire", "25) Desolate Garden"},
    {"5)  Guardian of Steel", "26) Necropolis"},
    {"6)  Bright Crucible", "27) Zedek's Tomb"},
    {"7)  Shadow Wood", "28) Menelkir's Tomb"},
    {"8)  Darkmere", "29) Traductus' Tomb"},
    {"9)  Caves of Circe", "30) Vivarium"},
    {"10) Wastelands", "31) Dark Crucible"},
    {"11) Sacred Grove", "32) Maze"},
    {"12) Hypostyle", ""},
    {"13) Heresiarch's Seminary", ""},
    {"14) Dragon Chapel", ""},
    {"15) Griffin Chapel", ""},
    {"16) Deathwind Chapel", ""},
    {"17) Orchard of Lamentations", ""},
    {"18) Silent Refectory", ""},
    {"19) Wolf Chapel", ""},
    {"20) Forsaken Outpost", ""},
    {"21) Castle of Grief", ""},
};
// clang-format on

using LS = LaunchSettingsRecord;

constexpr OptionToggle kDoomToggles[] = {
    {&LS::fast, "Make enemies faster and tougher."},
    {&LS::noMonsters, "Play ", " without monsters.        "},
    {&LS::noMusic, "Play ", " without background music."},
    {&LS::noSfx, "Play ", " without sound effects.   "},
    {&LS::respawn, "Make enemies respawn."},
    {&LS::turbo, "Make your marine run faster."},
};
constexpr OptionToggle kHereticToggles[] = {
    {&LS::noMonsters, "Play Heretic without monsters."},
    {&LS::noMusic, "Play Heretic without background music."},
    {&LS::noSfx, "Play Heretic without sound effects."},
    {&LS::respawn, "Make enemies respawn."},
};
constexpr OptionToggle kHexenToggles[] = {
    {&LS::noMonsters, "Play Hexen without monsters."},
    {&LS::noMusic, "Play Hexen without background music."},
    {&LS::noSfx, "Play Hexen without sound effects."},
};

constexpr OptionLeave kCreateParameterFile{"Create a command line parameter file.",
                                           ScreenId::CreateParameterFileScreen};
constexpr OptionLeave kReadParameterFile{"Read a command line parameter file.",
                                         ScreenId::ReadParameterFileScreen};
constexpr OptionLeave kDifficulty{"Select difficulty level.", ScreenId::DifficultyMenu};
constexpr OptionLeave kReturn{"Return to main menu.", ScreenId::MainMenu};

constexpr OptionLeave kLeaves[] = {kCreateParameterFile, kReadParameterFile, kDifficulty, kReturn};
constexpr OptionLeave kHexenLeaves[] = {kCreateParameterFile,
                                        kReadParameterFile,
                                        kDifficulty,
                                        {"Select character class.", ScreenId::HexenClassMenu},
                                        kReturn};

constexpr SkillNames kDoomSkills[] = {{"I'm too young to die.", "Hey, not too rough.",
                                       "Hurt me plenty.", "Ultra-Violence.", "NIGHTMARE!"}};
constexpr SkillNames kHereticSkills[] = {{"Thou needeth a wet-nurse.", "Yellowbellies-r-us.",
                                          "Bringest them oneth.", "Thou art a smite-meister.",
                                          "Black plague possesses thee."}};
// Hexen's by class, in the order of kHexenClasses.
constexpr SkillNames kHexenSkills[] = {
    {"Squire", "Knight", "Warrior", "Berserker", "Titan"},
    {"Altar Boy", "Acolyte", "Priest", "Cardinal", "Pope"},
    {"Apprentice", "Enchanter", "Sorcerer", "Warlock", "Archimage"},
};
constexpr std::string_view kHexenClasses[] = {"Fighter.", "Cleric.", "Mage."};

constexpr SavegameNames kDoomSaves = {"", "DOOMSAV", ".DSG", "version"};
constexpr SavegameNames kHereticSaves = {"", "HTICSAV", ".HSG", "version"};
constexpr SavegameNames kHexenSaves = {"HEXNDATA\\", "HEX", ".HXS", "HXS"};
// The names the source ports give their own formats: Woof's, and DSDA-Doom's as the
// examples' wrapper has it name them.
constexpr SavegameNames kWoofSaves = {"", "WOOFSAV", ".DSG", ""};
constexpr SavegameNames kDsdaSaves = {"", "DSDASAV", ".DSG", ""};
constexpr SavegameNames kDsdaHexenSaves = {"HEXNDATA\\", "DSDASAV", ".DSG", ""};

constexpr SavegameNames kDoomOnly[] = {kDoomSaves};
constexpr SavegameNames kWoofOnly[] = {kWoofSaves};
constexpr SavegameNames kDsdaOnly[] = {kDsdaSaves};
constexpr SavegameNames kHereticOnly[] = {kHereticSaves};
constexpr SavegameNames kHexenOnly[] = {kHexenSaves};
constexpr SavegameNames kDsdaHexenOnly[] = {kDsdaHexenSaves};
// A program Warpdeck does not know may be any of them: the DOS game's names first.
constexpr SavegameNames kAnyDoom[] = {kDoomSaves, kWoofSaves, kDsdaSaves};
constexpr SavegameNames kAnyHeretic[] = {kHereticSaves, kDsdaSaves};
constexpr SavegameNames kAnyHexen[] = {kHexenSaves, kDsdaHexenSaves};

// The slots of each engine's load menu, as it numbers them for -loadgame: Crispy Doom and
// Woof 8 pages of 8 (0-7, 10-17, ... 70-77), DSDA-Doom 16 pages of 7 in a row (0-111) for
// Doom and of 5 (0-79) for Heretic and Hexen, Crispy Heretic 8; the DOS games and the rest
// 0 to 5.
constexpr SlotLayout kSixSlots = {1, 6, 6};
constexpr SlotLayout kCrispyDoomSlots = {8, 8, 10};
constexpr SlotLayout kDsdaDoomSlots = {16, 7, 7};
constexpr SlotLayout kDsdaRavenSlots = {16, 5, 5};

// DSDA-Doom 0.25 takes no -loadgame: it loads from its own menu.
constexpr EngineSavegames kDoomEngines[] = {
    {EngineFamily::Dos, kDoomOnly, kSixSlots},
    {EngineFamily::Chocolate, kDoomOnly, kSixSlots},
    {EngineFamily::Crispy, kDoomOnly, kCrispyDoomSlots},
    {EngineFamily::Woof, kWoofOnly, kCrispyDoomSlots},
    {EngineFamily::Dsda, kDsdaOnly, kDsdaDoomSlots, false},
    {EngineFamily::Other, kAnyDoom, kSixSlots},
};
constexpr EngineSavegames kHereticEngines[] = {
    {EngineFamily::Dos, kHereticOnly, kSixSlots},
    {EngineFamily::Chocolate, kHereticOnly, kSixSlots},
    {EngineFamily::Crispy, kHereticOnly, {1, 8, 8}},
    {EngineFamily::Dsda, kDsdaOnly, kDsdaRavenSlots, false},
    {EngineFamily::Other, kAnyHeretic, kSixSlots},
};
constexpr EngineSavegames kHexenEngines[] = {
    {EngineFamily::Dos, kHexenOnly, kSixSlots},
    {EngineFamily::Chocolate, kHexenOnly, kSixSlots},
    {EngineFamily::Crispy, kHexenOnly, kSixSlots},
    {EngineFamily::Dsda, kDsdaHexenOnly, kDsdaRavenSlots, false},
    {EngineFamily::Other, kAnyHexen, kSixSlots},
};

// clang-format off
constexpr GameTraits kGames[] = {
    {
        .kind = GameKind::Doom,
        .exeName = "DOOM",
        .displayName = "Doom",
        .warp = WarpStyle::EpisodeMap,
        .levels = {kDoomRows, 32, kUltimateDoomRows, 14},
        .options = {kDoomToggles, kLeaves},
        .skills = kDoomSkills,
        .classes = {},
        .savegames = kDoomEngines,
        .exit = {.moveUp = 8, .top = 15, .wide = false},
        .iwads = {{"doom.wad", "freedoom1.wad"},
                  "install freedoom, or make a package of doom.wad from your copy of Doom with "
                  "game-data-packager"},
        .dialog = {"Enter the DRIVE and directory that DOOM.EXE is in. (i.e. c:\\games\\doom)",
                   "    (Press ENTER without typing anything if you do not have Doom).     ",
                   4, 4, 8, 13, 16, "DOOM.EXE is located at ", 29},
        .ultimateEdition = true,
        .modifiedGameNotice = true,
    },
    {
        .kind = GameKind::DoomII,
        .exeName = "DOOM2",
        .displayName = "Doom II",
        .warp = WarpStyle::LevelNumber,
        .levels = {kDoomIIRows, 36, {}, 0},
        .options = {kDoomToggles, kLeaves},
        .skills = kDoomSkills,
        .classes = {},
        .savegames = kDoomEngines,
        .exit = {.moveUp = 8, .top = 16, .wide = false},
        .iwads = {{"doom2.wad", "freedoom2.wad"},
                  "install freedoom, or make a package of doom2.wad from your copy of Doom II "
                  "with game-data-packager"},
        .dialog = {"Enter the DRIVE and directory that DOOM2.EXE is in. (i.e. c:\\games\\doom2)",
                   "    (Press ENTER without typing anything if you do not have Doom 2).     ",
                   9, 4, 13, 0, 18, "DOOM2.EXE is located at ", 29},
        .ultimateEdition = false,
        .modifiedGameNotice = true,
    },
    {
        .kind = GameKind::Heretic,
        .exeName = "HERETIC",
        .displayName = "Heretic",
        .warp = WarpStyle::EpisodeMap,
        .levels = {kHereticRows, 32, {}, 0},
        .options = {kHereticToggles, kLeaves},
        .skills = kHereticSkills,
        .classes = {},
        .savegames = kHereticEngines,
        .exit = {.moveUp = 13, .top = 10, .wide = true},
        .iwads = {{"heretic.wad", ""},
                  "make a package of it from your copy of Heretic with game-data-packager"},
        .dialog = {"Enter the DRIVE and directory that HERETIC.EXE is in. (i.e. c:\\games\\heretic)",
                   "      (Press ENTER without typing anything if you do not have Heretic).      ",
                   9, 2, 13, 0, 18, "HERETIC.EXE is located at ", 29},
        .ultimateEdition = false,
        .modifiedGameNotice = false,
    },
    {
        .kind = GameKind::Hexen,
        .exeName = "HEXEN",
        .displayName = "Hexen",
        .warp = WarpStyle::LevelNumber,
        .levels = {kHexenRows, 36, {}, 0},
        .options = {kHexenToggles, kHexenLeaves},
        .skills = kHexenSkills,
        .classes = kHexenClasses,
        .savegames = kHexenEngines,
        .exit = {.moveUp = 8, .top = kExitOnClearedScreen, .wide = false},
        .iwads = {{"hexen.wad", ""},
                  "make a package of it from your copy of Hexen with game-data-packager"},
        .dialog = {" Enter the DRIVE and directory that HEXEN.EXE is in. (i.e. c:\\games\\hexen) ",
                   "      (Press ENTER without typing anything if you do not have Hexen).      ",
                   9, 3, 13, 0, 18, "HEXEN.EXE is located at ", 30},
        .ultimateEdition = false,
        .modifiedGameNotice = true,
    },
};
// clang-format on

// A row for every kind, in kind order, and each row whole in itself.
constexpr bool RowsHold() {
    if (std::size(kGames) != kGameCount) return false;
    for (size_t k = 0; k < kGameCount; ++k) {
        const GameTraits& game = kGames[k];
        if (Index(game.kind) != k || game.exeName.empty() || game.displayName.empty() ||
            game.displayName.size() > kDisplayNameWidth || game.levels.rows.empty() ||
            game.savegames.empty() || game.iwads.names[0].empty() || game.options.leaves.empty()) {
            return false;
        }
        // The savegames of a program Warpdeck does not know, last: what every engine falls
        // back to.
        if (game.savegames.back().family != EngineFamily::Other) return false;
        // One list of skill names, or one for each class.
        if (game.skills.size() != (game.classes.empty() ? 1 : game.classes.size())) return false;
        // The Ultimate edition has its fourth episode and its question, and nothing else does.
        if (game.ultimateEdition != !game.levels.fourthEpisode.empty() ||
            game.ultimateEdition != (game.dialog.ultimateRow != 0)) {
            return false;
        }
    }
    return true;
}
static_assert(RowsHold(), "kGames: one whole row per GameKind, in kind order");

}  // namespace

const GameTraits& Traits(GameKind kind) {
    return kGames[Index(kind)];
}

const EngineSavegames& SavegamesOf(const GameTraits& game, EngineFamily family) {
    for (const EngineSavegames& saves : game.savegames) {
        if (saves.family == family) return saves;
    }
    return game.savegames.back();
}
