// Each game's facts in one row: its names, how its levels are chosen and listed, its
// options, skill names and classes, where its savegames lie and how each engine numbers
// them, where the farewell stands
// after it, its IWADs, its page of the configuration dialog and the command-line rules
// that differ. Every screen and rule reads its game's row; a new game is a row and its
// texts in game_traits.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/engines.h"
#include "core/screen_id.h"

enum class GameKind { Doom, DoomII, Heretic, Hexen };

// The kinds in the order in which the program always tests them.
inline constexpr std::array kGameKinds = {GameKind::Doom, GameKind::DoomII, GameKind::Heretic,
                                          GameKind::Hexen};
inline constexpr size_t kGameCount = kGameKinds.size();  // per-game tables: an entry per kind
inline constexpr size_t Index(GameKind kind) {
    return static_cast<size_t>(kind);
}
// Per-game tables are indexed by kind, so the list keeps the enum's order.
inline constexpr bool KindsInEnumOrder() {
    for (size_t k = 0; k < kGameCount; ++k) {
        if (Index(kGameKinds[k]) != k) return false;
    }
    return true;
}
static_assert(KindsInEnumOrder());

// The longest name users see; the menus pad every name to it.
inline constexpr size_t kDisplayNameWidth = 7;

struct LaunchSettingsRecord;  // core/records.h: the options' flags are its fields

// How a level is chosen, and how the command line names it.
enum class WarpStyle {
    EpisodeMap,   // an episode and a map, a key each: " -WARP 2 5"
    LevelNumber,  // a number from 01 to 32, typed: " -WARP 07"
};

// The levels of a game's warp list, and the names of the game's own list for each: E1M1 to
// E1M9, E2M1 ... for a game of episodes (nine maps each), 1 to 32 for a numbered one.
struct LevelList {
    std::span<const std::string_view> names;
    int rightColumn;  // where the list's right column stands
    // The episodes offered when nothing more is known; the names may hold more, offered
    // where the game's edition or its IWAD has them.
    int episodes;
};

// Where the WADs a game plays name their levels, and what its IWAD's lumps decide.
struct LevelSources {
    // The IWAD in the game's directory: the full game's name, then the shareware one's.
    std::array<std::string_view, 2> iwadFiles;
    // The keys of DEHACKED's level names: "HUSTR_" for HUSTR_E1M1; empty for none read.
    std::string_view bexPrefix;
    bool umapinfo;  // UMAPINFO names levels
    // Hexen's engines number the levels by the last MAPINFO's warp numbers, not by map:
    // that lump decides which levels the warp offers. Otherwise MAPINFO only names them.
    bool mapinfoNumbers;
    // An IWAD that holds E4M1 has every episode of the names (Heretic's fifth too).
    bool episodesOfE4M1;
};

// An options item that flips a flag. Doom's "Play" items put the game's name between
// `text` and `afterName`, then the blanks that bring the name to kDisplayNameWidth.
struct OptionToggle {
    int LaunchSettingsRecord::*flag;
    std::string_view text;
    std::string_view afterName = {};
};

// An options item that leaves the menu for another screen.
struct OptionLeave {
    std::string_view text;
    ScreenId next;
};

// A game's options menu: its toggles (items 1 on), then the items that leave.
struct OptionsTable {
    std::span<const OptionToggle> toggles;
    std::span<const OptionLeave> leaves;
};

using SkillNames = std::array<std::string_view, 5>;

// Where a game's savegames lie below its directory and what their names are, and the text
// that ends the description in a savegame's first line; without one the description is
// the field of the first 24 bytes.
struct SavegameNames {
    std::string_view folder;
    std::string_view prefix;
    std::string_view extension;
    std::string_view marker;
};

// How an engine's load menu numbers its slots: `pages` pages of `rows` slots, the slot of
// page p (from 0) and row r being p * step + r, the number -loadgame takes.
struct SlotLayout {
    int pages;
    int rows;
    int step;
    constexpr int Count() const { return pages * rows; }
    // The slot of place k (from 0) counted through the pages.
    constexpr int Slot(int k) const { return (k / rows) * step + k % rows; }
};

// A game's savegames as one engine family writes them: the names a slot is looked for
// under, in order, its slots, and whether it loads one named on its command line.
struct EngineSavegames {
    EngineFamily family;
    std::span<const SavegameNames> names;
    SlotLayout slots;
    bool loadsFromCommandLine = true;
};

// Where the farewell box stands over what the game left on the screen: that screen first
// moves up `moveUp` rows; the box stands from row `top`, or on a cleared screen.
struct ExitLayout {
    int moveUp;
    int top;
    bool wide;  // four columns wider, with a blank row on top
};
inline constexpr int kExitOnClearedScreen = 0;

// How an IWAD file of a game plays: as the game's own, under the game's IWAD name; as
// another IWAD of the game, under a name of its own; or as an expansion, a PWAD loaded
// over the game's own.
enum class IwadRole { Own, Other, Expansion };

// One IWAD file a game can play, as the set-up links it into the game's directory. The
// savegames and demos of every file but the game's own lie in a folder of the game's
// directory named as its link without ".WAD" (TNT\), so none meets another IWAD's.
struct IwadFile {
    std::string_view link;    // its DOS name in the game's directory: "TNT.WAD"
    std::string_view source;  // the file the engines' packages install: "tnt.wad"
    std::string_view title;   // on the screen, at most kIwadTitleWidth characters
    IwadRole role = IwadRole::Other;
};
inline constexpr size_t kIwadTitleWidth = 24;

// The game's IWAD files (its own first, then the others in the order they are offered),
// what every one of them must hold for an engine to start on it besides its first map,
// and what to do when there is none.
struct IwadFacts {
    std::span<const IwadFile> files;
    std::string_view firstMap;
    std::span<const std::string_view> needs;
    std::string_view remedy;
};

// The game's page of the configuration dialog.
struct DialogPage {
    std::string_view prompt1;
    std::string_view prompt2;
    int promptRow;  // first of the two prompt rows
    int promptColumn;
    int inputRow;     // first of the three input-box rows
    int ultimateRow;  // the Ultimate question, for a game with an Ultimate edition; else 0
    int confirmRow;
    std::string_view summaryPrefix;
    int columnBase;  // the summary line is centred on this column
};

struct GameTraits {
    GameKind kind;
    std::string_view exeName;      // the program, also the word that picks it on the command line
    std::string_view displayName;  // at most kDisplayNameWidth characters
    WarpStyle warp;
    LevelList levels;
    LevelSources levelSources;
    OptionsTable options;
    // One list of skill names, or one for each class.
    std::span<const SkillNames> skills;
    // The character classes, passed as " -CLASS n"; none for a game without them.
    std::span<const std::string_view> classes;
    // Its savegames as each engine family writes them; the last, Other's, for a family
    // without a row of its own.
    std::span<const EngineSavegames> savegames;
    ExitLayout exit;  // after the game ran
    IwadFacts iwads;
    DialogPage dialog;
    // Ultimate Doom: the game with a fourth episode, asked for by the dialog and found by
    // setup in the IWAD; WARPDECK.CFG's ULTIMATE line offers it.
    bool ultimateEdition;
    // Handed PWADs or extra parameters, the game stops at a notice about the modified game
    // that waits for Enter.
    bool modifiedGameNotice;
};

// The row of a game.
const GameTraits& Traits(GameKind kind);
// The game's savegames as `family` writes them.
const EngineSavegames& SavegamesOf(const GameTraits& game, EngineFamily family);
