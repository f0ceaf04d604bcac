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
// The names the source ports give their own formats: Woof's, and DSDA-Doom's as the
// examples' wrapper has it name them.
constexpr SavegameNames kWoofSaves = {"", "WOOFSAV", ".DSG", ""};
constexpr SavegameNames kDsdaSaves = {"", "DSDASAV", ".DSG", ""};

constexpr SavegameNames kDoomSavegames[] = {kDoomSaves, kWoofSaves, kDsdaSaves};
constexpr SavegameNames kHereticSavegames[] = {{"", "HTICSAV", ".HSG", "version"}, kDsdaSaves};
constexpr SavegameNames kHexenSavegames[] = {{"HEXNDATA\\", "HEX", ".HXS", "HXS"},
                                             {"HEXNDATA\\", "DSDASAV", ".DSG", ""}};

// The lumps an engine stops without as it sets its screen and textures up.
constexpr std::string_view kEngineNeeds[] = {"PLAYPAL", "COLORMAP", "PNAMES", "TEXTURE1"};

constexpr IwadFile kDoomIwads[] = {
    {"DOOM.WAD", "doom.wad", "Doom", IwadRole::Own},
    {"FREEDOM1.WAD", "freedoom1.wad", "Freedoom: Phase 1"},
    {"DOOM1.WAD", "doom1.wad", "Doom (shareware)"},
};
constexpr IwadFile kDoomIIIwads[] = {
    {"DOOM2.WAD", "doom2.wad", "Doom II", IwadRole::Own},
    {"TNT.WAD", "tnt.wad", "TNT: Evilution"},
    {"PLUTONIA.WAD", "plutonia.wad", "The Plutonia Experiment"},
    {"FREEDOM2.WAD", "freedoom2.wad", "Freedoom: Phase 2"},
    {"FREEDM.WAD", "freedm.wad", "FreeDM"},
};
constexpr IwadFile kHereticIwads[] = {
    {"HERETIC.WAD", "heretic.wad", "Heretic", IwadRole::Own},
    {"HERETIC1.WAD", "heretic1.wad", "Heretic (shareware)"},
};
constexpr IwadFile kHexenIwads[] = {
    {"HEXEN.WAD", "hexen.wad", "Hexen", IwadRole::Own},
    {"HEXDD.WAD", "hexdd.wad", "Hexen: Deathkings", IwadRole::Expansion},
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
        .savegames = kDoomSavegames,
        .exit = {.moveUp = 8, .top = 15, .wide = false},
        .iwads = {kDoomIwads, "E1M1", kEngineNeeds,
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
        .savegames = kDoomSavegames,
        .exit = {.moveUp = 8, .top = 16, .wide = false},
        .iwads = {kDoomIIIwads, "MAP01", kEngineNeeds,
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
        .savegames = kHereticSavegames,
        .exit = {.moveUp = 13, .top = 10, .wide = true},
        .iwads = {kHereticIwads, "E1M1", kEngineNeeds,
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
        .savegames = kHexenSavegames,
        .exit = {.moveUp = 8, .top = kExitOnClearedScreen, .wide = false},
        .iwads = {kHexenIwads, "MAP01", kEngineNeeds,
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
            game.savegames.empty() || game.iwads.files.empty() || game.options.leaves.empty()) {
            return false;
        }
        // The game's own IWAD first, under the game's IWAD name; each title fits its
        // column, each link an 8.3 name, and no other IWAD's folder is named as the game.
        if (game.iwads.files[0].role != IwadRole::Own ||
            game.iwads.files[0].link.substr(0, game.iwads.files[0].link.find('.')) !=
                game.exeName) {
            return false;
        }
        for (const IwadFile& file : game.iwads.files.subspan(1)) {
            const std::string_view stem = file.link.substr(0, file.link.find('.'));
            if (file.role == IwadRole::Own || stem.size() > 8 || stem == game.exeName ||
                file.link.size() > stem.size() + 4 || file.title.size() > kIwadTitleWidth) {
                return false;
            }
        }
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
