/*
 * Sorts the program's arguments into one of four actions and builds the text that goes with
 * printing or refusing. ReadOwnOptions scans the words in order and refuses at the first unknown
 * option; only a scan that gets through goes on to ask how many words there are and which option
 * came first. Nothing is written out here: the caller gets the action and its text, and acts on
 * them. Help alone touches shared state, since its text names the home and the drives must be set
 * up before that.
 */
#include "app/own_options.h"

#include <optional>
#include <string_view>

#include "core/game_traits.h"
#include "platform/console/cp437.h"
#include "platform/dos/drives.h"
#include "platform/dos/start_directory.h"

namespace {

constexpr std::string_view kHint = "Try 'warpdeck --help' for more information.\n";

// "Usage: warpdeck [DOOM | DOOM2 | HERETIC | HEXEN]": the names that pick a game.
std::string UsageLine() {
    // The names come from the games' traits, so a kind added to kGameKinds shows up here by
    // itself.
    std::string line = "Usage: warpdeck [";
    for (GameKind kind : kGameKinds) {
        if (kind != kGameKinds.front()) line += " | ";
        line += Traits(kind).exeName;
    }
    return line + "]\n";
}

// Not a fixed text: the home is chosen anew at each call, so the same command run from a directory
// that holds a WARPDECK.CFG can name another home.
std::string HelpText() {
    return UsageLine() +
           "       warpdeck --setup\n"
           "       warpdeck --help | --version\n"
           "\n"
           "A full-screen launcher for Doom, Ultimate Doom, Doom II, Heretic and Hexen.\n"
           "It remembers where each game is installed, collects launch choices (level\n"
           "warp, PWADs, demos, savegames, difficulty, options) and runs the game with\n"
           "them through PARMS.BAT in the game's directory. A game name picks that game\n"
           "when several are installed. It needs a terminal of at least 80 x 25.\n"
           "\n"
           "Drives: WARPDECK_DRIVE_C ... WARPDECK_DRIVE_Z name the host directory that is\n"
           "the root of each DOS drive letter. When its variable is unset, drive C is /\n"
           "and drive W is Warpdeck's data directory, $XDG_DATA_HOME/warpdeck or\n"
           "~/.local/share/warpdeck; other letters are not ready unless set.\n"
           "\n"
           "Setup: warpdeck --setup finds each game's IWADs where the source ports look\n"
           "($DOOMWADDIR, $DOOMWADPATH, ~/.local/share/games/doom, then games/doom in\n"
           "/usr/local/share and /usr/share), checks them, and a source port installed\n"
           "for it, makes the game's directory on drive W (W:\\DOOM2) and writes\n"
           "WARPDECK.CFG. Games configured elsewhere are kept; for the others it says\n"
           "what to install. Where a game has several IWADs or engines, the status panel\n"
           "shows the ones in force: I and S choose them.\n"
           "\n"
           "Home: WARPDECK.CFG, the list of installed games, lives in Warpdeck's home,\n"
           "where PARMS.BAT is written for each launch. The home is the first of\n"
           "  1. $WARPDECK_HOME, when it is set;\n"
           "  2. the current directory, when it holds a WARPDECK.CFG;\n"
           "  3. $XDG_CONFIG_HOME/warpdeck, or ~/.config/warpdeck, made on first use;\n"
           "and it must lie on one of the drives. Now it is\n"
           "  " +
           platform::DescribeStartDirectory(platform::ChooseStartDirectory()) +
           "\n"
           "Press C at the title screen to configure the games again.\n"
           "\n"
           "      --setup    set the games up from the IWADs and source ports installed\n"
           "  -h, --help     show this text\n"
           "  -V, --version  show the version\n"
           "\n"
           "The screens and their keys, the mouse, the files and the rest: man warpdeck\n";
}

std::string VersionText() {
    return std::string("warpdeck ") + WARPDECK_VERSION +
           "\n"
           "Copyright (c) 2026 The Warpdeck developers\n"
           "MIT License: you may use, copy, change and distribute it; see LICENSE.\n";
}

bool IsOption(std::string_view word) {
    // The empty test comes first because front() on an empty view is undefined. A lone "-" counts
    // as an option, and so does a word such as "-1".
    return !word.empty() && word.front() == '-';
}

}  // namespace

OwnOptions ReadOwnOptions(int argc, const char* const* argv) {
    // A view into argv, which outlives this call, so it stays valid after the loop.
    std::optional<std::string_view> firstOption;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // Other words are passed over here; they matter again only in the count below, when an
        // option stands beside them.
        if (!IsOption(word)) continue;
        // Whole words are compared, so "-hV" is unknown, and so is "--". An unknown option wins
        // over a misplaced one: "--help --bogus" is refused for "--bogus", not for the extra word.
        if (word != "-h" && word != "--help" && word != "-V" && word != "--version" &&
            word != "--setup") {
            // As typed, but never a control character or a broken byte to the terminal.
            return {OwnOptions::Action::Refuse, "warpdeck: unknown option '" +
                                                    platform::Utf8ToPrintable(word) + "'\n" +
                                                    std::string(kHint)};
        }
        if (!firstOption) firstOption = word;
    }
    if (!firstOption) return {OwnOptions::Action::Run, {}};
    // The options act and end; a game name or a second option beside one would be
    // silently ignored, so it is refused instead.
    if (argc != 2) {
        // "warpdeck DOOM2 --help" has argc 3 and is refused naming '--help'. The option needs no
        // filtering for the terminal here, as the loop let through only the five spellings it
        // knows.
        return {OwnOptions::Action::Refuse, "warpdeck: '" + std::string(*firstOption) +
                                                "' takes no other arguments\n" +
                                                std::string(kHint)};
    }
    if (*firstOption == "--setup") return {OwnOptions::Action::Setup, {}};
    // After the loop and the test for --setup, only the help and version spellings are left, so
    // whatever is not help is version. An option accepted in the loop but not handled here would
    // print the version.
    const bool help = *firstOption == "-h" || *firstOption == "--help";
    if (!help) return {OwnOptions::Action::Print, VersionText()};
    // The home is named as the drives reach it, as a start would enter it.
    platform::InitDrivesFromEnvironment();
    return {OwnOptions::Action::Print, HelpText()};
}
