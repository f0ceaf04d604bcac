/*
 * Keeps the program's arguments as one DOS-style string for the whole process and answers two host
 * options. MakeCommandTail builds the string, SetCommandTail stores it and CommandTail reads it
 * back, empty until something is stored.
 */
#include "platform/command_tail.h"

#include <string_view>

namespace platform {

namespace {
std::string gTail;
}

// Arguments are joined without quoting, so one that contains a blank looks like two. The program
// name is skipped: warpdeck DOOM2 gives " DOOM2".
std::string MakeCommandTail(int argc, const char* const* argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        tail += ' ';
        tail += argv[i];
    }
    return tail;
}

void SetCommandTail(std::string tail) {
    gTail = std::move(tail);
}

// The reference is to the stored string itself, so a later SetCommandTail changes what it shows.
const std::string& CommandTail() {
    return gTail;
}

std::optional<std::string> HostOptionOutput(int argc, const char* const* argv) {
    // The option must be the sole argument; --help DOOM is left to the program.
    if (argc != 2) return std::nullopt;
    const std::string_view option = argv[1];
    if (option == "--version") return std::string("warpdeck ") + WARPDECK_VERSION + "\n";
    if (option == "--help") {
        return std::string(
            "Usage: warpdeck [DOOM | DOOM2 | HERETIC | HEXEN]\n"
            "\n"
            "A full-screen launcher for Doom, Ultimate Doom, Doom II, Heretic and Hexen.\n"
            "It remembers where each game is installed, collects launch choices (level\n"
            "warp, PWADs, demos, savegames, difficulty, options) and runs the game with\n"
            "them through PARMS.BAT in the game's directory. A game name picks that game\n"
            "when several are installed.\n"
            "\n"
            "Drives: WARPDECK_DRIVE_C ... WARPDECK_DRIVE_Z name the host directory that is\n"
            "the root of each DOS drive letter; drive C is / when its variable is unset,\n"
            "other letters are not ready unless set.\n"
            "\n"
            "WARPDECK.CFG, the list of installed games, lives in the directory Warpdeck is\n"
            "started from. Press C at the title screen to configure again.\n"
            "\n"
            "  --help     show this text\n"
            "  --version  show the version\n");
    }
    return std::nullopt;
}

}  // namespace platform
