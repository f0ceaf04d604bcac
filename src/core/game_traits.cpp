/*
 * Supplies the fixed facts that tell the games apart, and the two lookups that hand them out. The
 * data is built from the bottom up: small tables of names, menu items, savegame names, slot
 * layouts and IWADs come first, because the rows of kGames only point at them through spans and
 * string views. RowsHold then checks the finished rows while the program compiles, so Traits can
 * index by kind without a test of its own. SavegamesOf searches within one row and relies on the
 * last entry that the same check demands. Everything is constexpr, so nothing changes at run time
 * and no set-up call is needed.
 */
#include "core/game_traits.h"

#include "core/records.h"

namespace {

// clang-format off
constexpr std::string_view kDoomNames[] = {
    "Hangar", "Nuclear Plant", "Toxin Refinery", "Command Control", "Phobos Lab",
    "Central Processing", "Computer Station", "Phobos Anomaly", "Military Base",
    "Deimos Anamoly", "Containment Area", "Refinery", "Deimos Lab", "Command Center",
    "Halls of the Damned", "Spawning Vats", "Tower of Babel", "Fortress of Mystery",
    "Hell Keep", "Slough of Despair", "Pandemonium", "House of Pain", "Unholy Cathedral",
    "Mt. Erebus", "Limbo", "Dis", "Warrens",
    // Ultimate Doom's fourth episode.
    "Hell Beneath", "Perfect Hatred", "Sever the Wicked", "Unruly Evil", "They Will Repent",
    "Against thee Wickedly", "And Hell Followed", "Unto the Cruel", "Fear",
};

// Position gives the level number: entry n - 1 names level n, so "Entryway" is 1 and the two last,
// "Wolfenstein" and "Grosse", are 31 and 32. RowsHold demands exactly 32 names for a numbered
// game, but it cannot notice two names that are swapped.
constexpr std::string_view kDoomIINames[] = {
    "Entryway", "Underhalls", "The Gantlet", "The Focus", "The Waste Tunnels", "The Crusher",
    "Dead Simple", "Tricks and Traps", "The Pit", "Refueling Base", "\"O\" of Destruction",
    "The Factory", "Downtown", "The Inmost Dens", "Industrial Zone", "Suburbs", "Tenements",
    "The Courtyard", "The Citadel", "Gotcha!", "Nirvana", "The Catacombs", "Barrels O' Fun",
    "The Chasm", "Bloodfalls", "The Abandoned Mines", "Monster Condo", "The Spirit World",
    "The Living End", "Icon of Sin", "Wolfenstein", "Grosse",
};

// Nine names an episode, so map m of episode e is entry (e - 1) * 9 + (m - 1): E2M1 is entry 9,
// "The Crater", and E4M1 entry 27, "Catafalque". The row offers three episodes; the 18 names after
// them wait for an IWAD that holds E4M1.
constexpr std::string_view kHereticNames[] = {
    "The Docks", "The Dungeons", "The Gatehouse", "The Guard Tower", "The Citadel",
    "The Cathedral", "The Crypts", "Hell's Maw", "The Graveyard",
    "The Crater", "The Lava Pits", "The River of Fire", "The Ice Grotto", "The Catacombs",
    "The Labyrinth", "The Great Hall", "The Portal of Chaos", "The Glacier",
    "The Storehouse", "The Cesspool", "The Confluence", "The Azure Fortress",
    "The Ophidian Lair", "The Halls of Fear", "The Chasm", "D'Sparil's Keep", "The Aquifier",
    // The fourth and fifth episodes of Shadow of the Serpent Riders, as the game names them.
    "Catafalque", "Blockhouse", "Ambulatory", "Sepulcher", "Great Stair",
    "Halls of the Apostate", "Ramparts of Perdition", "Shattered Bridge", "Mausoleum",
    "Ochre Cliffs", "Rapids", "Quay", "Courtyard", "Hydratyr", "Colonnade", "Foetid Manse",
    "Field of Judgement", "Skein of D'Sparil",
};

// Ordered by the number given to -WARP, counted from 1: number 13 is entry 12, "Heresiarch's
// Seminary". The Hexen row sets mapinfoNumbers, so such a number is a warp number and need not
// equal the number in a map's lump name.
constexpr std::string_view kHexenNames[] = {
    "Winnowing Hall", "Seven Portals", "Guardian of Ice", "Guardian of Fire",
    "Guardian of Steel", "Bright Crucible", "Shadow Wood", "Darkmere", "Caves of Circe",
    "Wastelands", "Sacred Grove", "Hypostyle", "Heresiarch's Seminary", "Dragon Chapel",
    "Griffin Chapel", "Deathwind Chapel", "Orchard of Lamentations", "Silent Refectory",
    "Wolf Chapel", "Forsaken Outpost", "Castle of Grief", "Gibbet", "Effluvium", "Dungeons",
    "Desolate Garden", "Necropolis", "Zedek's Tomb", "Menelkir's Tomb", "Traductus' Tomb",
    "Vivarium", "Dark Crucible", "Maze",
};
// clang-format on

using LS = LaunchSettingsRecord;

// Doom and Doom II share these items, which is why the name is left out of the "Play" texts and
// filled in from the row. The three endings are all 26 characters long, trailing blanks included.
// With 5 for "Play " and a name padded to 7, each such line comes to 38, whichever game it is for.
constexpr OptionToggle kDoomToggles[] = {
    {&LS::fast, "Make enemies faster and tougher."},
    {&LS::noMonsters, "Play ", " without monsters.        "},
    {&LS::noMusic, "Play ", " without background music."},
    {&LS::noSfx, "Play ", " without sound effects.   "},
    {&LS::respawn, "Make enemies respawn."},
    {&LS::turbo, "Make your marine run faster."},
};
// One game uses this table, so its name stands in the text and afterName keeps its default. The
// items are numbered from 1 in this order, and a new one here also shifts the numbers of the
// leaving items.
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

// The leaving items are constants of their own so that both lists below share one wording and one
// target screen for each.
constexpr OptionLeave kCreateParameterFile{"Create a command line parameter file.",
                                           ScreenId::CreateParameterFileScreen};
constexpr OptionLeave kReadParameterFile{"Read a command line parameter file.",
                                         ScreenId::ReadParameterFileScreen};
constexpr OptionLeave kDifficulty{"Select difficulty level.", ScreenId::DifficultyMenu};
constexpr OptionLeave kReturn{"Return to main menu.", ScreenId::MainMenu};

// Numbered on from the toggles: after Doom's six these are items 7 to 10, after Heretic's four
// they are 5 to 8.
constexpr OptionLeave kLeaves[] = {kCreateParameterFile, kReadParameterFile, kDifficulty, kReturn};
// The class item goes in before the return, which stays last. After Hexen's three toggles the list
// runs from item 4 to item 8.
constexpr OptionLeave kHexenLeaves[] = {kCreateParameterFile,
                                        kReadParameterFile,
                                        kDifficulty,
                                        {"Select character class.", ScreenId::HexenClassMenu},
                                        kReturn};

// The outer braces are the table's, the inner ones the single SkillNames in it: one list, as
// RowsHold requires of a game without classes. Names run from the easiest skill to the hardest. A
// list with fewer than five would still compile and leave blank names at its end.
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
// The order ties each class to its list in kHexenSkills: "Cleric." is entry 1, and so is the list
// that starts with "Altar Boy". RowsHold compares the two counts but not the order, so move both
// together.
constexpr std::string_view kHexenClasses[] = {"Fighter.", "Cleric.", "Mage."};

constexpr SavegameNames kDoomSaves = {"", "DOOMSAV", ".DSG", "version"};
constexpr SavegameNames kHereticSaves = {"", "HTICSAV", ".HSG", "version"};
// The doubled backslash is a single one in the string. The folder carries it so that a file name
// can follow directly.
constexpr SavegameNames kHexenSaves = {"HEXNDATA\\", "HEX", ".HXS", "HXS"};
// The names the source ports give their own formats: Woof's, and DSDA-Doom's as the
// examples' wrapper has it name them.
constexpr SavegameNames kWoofSaves = {"", "WOOFSAV", ".DSG", ""};
// Used for Doom and for Heretic alike, so a change here reaches the DSDA-Doom rows and the Other
// rows of both.
constexpr SavegameNames kDsdaSaves = {"", "DSDASAV", ".DSG", ""};
constexpr SavegameNames kDsdaHexenSaves = {"HEXNDATA\\", "DSDASAV", ".DSG", ""};

// Lists of one, because EngineSavegames holds a span and a span needs an array that outlives it.
// At namespace scope these last for the whole run.
constexpr SavegameNames kDoomOnly[] = {kDoomSaves};
constexpr SavegameNames kWoofOnly[] = {kWoofSaves};
constexpr SavegameNames kDsdaOnly[] = {kDsdaSaves};
constexpr SavegameNames kHereticOnly[] = {kHereticSaves};
constexpr SavegameNames kHexenOnly[] = {kHexenSaves};
constexpr SavegameNames kDsdaHexenOnly[] = {kDsdaHexenSaves};
// A program Warpdeck does not know may be any of them: the DOS game's names first.
constexpr SavegameNames kAnyDoom[] = {kDoomSaves, kWoofSaves, kDsdaSaves};
// The order is the order of the search: a slot is looked for under the DOS game's name before
// DSDA-Doom's.
constexpr SavegameNames kAnyHeretic[] = {kHereticSaves, kDsdaSaves};
constexpr SavegameNames kAnyHexen[] = {kHexenSaves, kDsdaHexenSaves};

// The slots of each engine's load menu, as it numbers them for -loadgame: Crispy Doom and
// Woof 8 pages of 8 (0-7, 10-17, ... 70-77), DSDA-Doom 16 pages of 7 in a row (0-111) for
// Doom and of 5 (0-79) for Heretic and Hexen, Crispy Heretic 8; the DOS games and the rest
// 0 to 5.
constexpr SlotLayout kSixSlots = {1, 6, 6};
// With a step of 10 over rows of 8 the numbers have gaps: place 7 is slot 7, place 8 is slot 10,
// and the last of the 64 places, 63, is 7 * 10 + 7 = 77. A place therefore has to go through
// Slot() before it is used as a slot number.
constexpr SlotLayout kCrispyDoomSlots = {8, 8, 10};
// Step equals rows, so there are no gaps and place k is slot k, up to 16 * 7 - 1 = 111.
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
// There is no Woof row, so SavegamesOf answers that family with the last one. The false in
// DSDA-Doom's row clears loadsFromCommandLine, which is true wherever it is not given.
constexpr EngineSavegames kHereticEngines[] = {
    {EngineFamily::Dos, kHereticOnly, kSixSlots},
    {EngineFamily::Chocolate, kHereticOnly, kSixSlots},
    {EngineFamily::Crispy, kHereticOnly, {1, 8, 8}},
    {EngineFamily::Dsda, kDsdaOnly, kDsdaRavenSlots, false},
    {EngineFamily::Other, kAnyHeretic, kSixSlots},
};
// Crispy has six slots here, unlike its Doom and Heretic rows. Other has to stay last, as RowsHold
// checks.
constexpr EngineSavegames kHexenEngines[] = {
    {EngineFamily::Dos, kHexenOnly, kSixSlots},
    {EngineFamily::Chocolate, kHexenOnly, kSixSlots},
    {EngineFamily::Crispy, kHexenOnly, kSixSlots},
    {EngineFamily::Dsda, kDsdaHexenOnly, kDsdaRavenSlots, false},
    {EngineFamily::Other, kAnyHexen, kSixSlots},
};

// The lumps an engine stops without as it sets its screen and textures up.
constexpr std::string_view kEngineNeeds[] = {"PLAYPAL", "COLORMAP", "PNAMES", "TEXTURE1"};

// A link's stem may have at most eight characters, and "freedoom1" has nine, hence FREEDOM1.WAD.
// Entries without a role are IwadRole::Other.
constexpr IwadFile kDoomIwads[] = {
    {"DOOM.WAD", "doom.wad", "Doom", IwadRole::Own},
    {"FREEDOM1.WAD", "freedoom1.wad", "Freedoom: Phase 1"},
    {"DOOM1.WAD", "doom1.wad", "Doom (shareware)"},
};
// The stem of each link but the first also names the folder for that IWAD's savegames and demos.
// Renaming a link would therefore part players from the files they already have there.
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
// As an expansion, HEXDD.WAD is loaded over HEXEN.WAD and does not replace it.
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
        .levels = {kDoomNames, 32, 3},
        .levelSources = {{"DOOM.WAD", "DOOM1.WAD"}, "HUSTR_", true, false, false},
        .options = {kDoomToggles, kLeaves},
        .skills = kDoomSkills,
        .classes = {},
        .savegames = kDoomEngines,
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
        .levels = {kDoomIINames, 36, 0},
        .levelSources = {{"DOOM2.WAD", ""}, "HUSTR_", true, false, false},
        .options = {kDoomToggles, kLeaves},
        .skills = kDoomSkills,
        .classes = {},
        .savegames = kDoomEngines,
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
        .levels = {kHereticNames, 32, 3},
        .levelSources = {{"HERETIC.WAD", "HERETIC1.WAD"}, "HHUSTR_", true, false, true},
        .options = {kHereticToggles, kLeaves},
        .skills = kHereticSkills,
        .classes = {},
        .savegames = kHereticEngines,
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
        .levels = {kHexenNames, 36, 0},
        .levelSources = {{"HEXEN.WAD", ""}, "", false, true, false},
        .options = {kHexenToggles, kHexenLeaves},
        .skills = kHexenSkills,
        .classes = kHexenClasses,
        .savegames = kHexenEngines,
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
    // The count comes first because the loop reads kGames up to kGameCount. It also catches a row
    // too many, which the loop would never reach.
    if (std::size(kGames) != kGameCount) return false;
    for (size_t k = 0; k < kGameCount; ++k) {
        const GameTraits& game = kGames[k];
        // The kind must match the position because Traits uses it as the index. The tests for
        // emptiness protect the code below, which takes files[0] and savegames.back(); neither is
        // defined on an empty span. "Doom II" and "Heretic" fill the seven columns of a name
        // exactly.
        if (Index(game.kind) != k || game.exeName.empty() || game.displayName.empty() ||
            game.displayName.size() > kDisplayNameWidth || game.levels.names.empty() ||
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
        // Starts at the second file, since the first was checked above as the game's own.
        for (const IwadFile& file : game.iwads.files.subspan(1)) {
            const std::string_view stem = file.link.substr(0, file.link.find('.'));
            // The stem ends at the dot, and four more characters leave room for ".WAD".
            // "PLUTONIA.WAD" just fits, with 8 + 4 = 12.
            if (file.role == IwadRole::Own || stem.size() > 8 || stem == game.exeName ||
                file.link.size() > stem.size() + 4 || file.title.size() > kIwadTitleWidth) {
                return false;
            }
        }
        // The savegames of a program Warpdeck does not know, last: what every engine falls
        // back to.
        if (game.savegames.back().family != EngineFamily::Other) return false;
        // One list of skill names, or one for each class.
        if (game.skills.size() != (game.classes.empty() ? 1 : game.classes.size())) return false;
        // Episodes of nine maps, more of them named than are offered where an edition
        // or an IWAD can add some; numbered levels from 1 to 32.
        const size_t named = game.levels.names.size();
        if (game.warp == WarpStyle::EpisodeMap) {
            // True when names exist beyond the episodes offered by default: Doom has 36 and
            // Heretic 45, both over 9 * 3 = 27. The cast keeps the comparison unsigned on both
            // sides.
            const bool more = named > size_t{9} * static_cast<size_t>(game.levels.episodes);
            // The surplus and its reason must agree both ways. Extra names need an edition or an
            // IWAD that can bring them in, and a game marked for either needs the extra names.
            if (named % 9 != 0 || game.levels.episodes < 1 ||
                more != (game.ultimateEdition || game.levelSources.episodesOfE4M1)) {
                return false;
            }
        } else if (named != 32 || game.levels.episodes != 0) {
            return false;
        }
        // The Ultimate edition has its question, and nothing else does.
        if (game.ultimateEdition != (game.dialog.ultimateRow != 0)) return false;
        // Only the full game's IWAD name is demanded; the shareware one is optional.
        if (game.levelSources.iwadFiles[0].empty()) return false;
    }
    return true;
}
// A row that is missing, out of order or incomplete stops the build here, before it could show up
// as a wrong menu.
static_assert(RowsHold(), "kGames: one whole row per GameKind, in kind order");

}  // namespace

// The index is not checked, so `kind` must be one of the enumerators. The reference is to a
// constant row and stays valid for the whole run.
const GameTraits& Traits(GameKind kind) {
    return kGames[Index(kind)];
}

// A family without a row gets the last one, Other's: Woof asked for Heretic yields kAnyHeretic and
// six slots. The result lies in the table behind the span, not inside `game`, so for a row from
// Traits it stays valid for the whole run.
const EngineSavegames& SavegamesOf(const GameTraits& game, EngineFamily family) {
    for (const EngineSavegames& saves : game.savegames) {
        // The first match wins, so a second row for the same family would never be used.
        if (saves.family == family) return saves;
    }
    return game.savegames.back();
}
