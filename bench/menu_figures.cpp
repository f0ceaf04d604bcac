// What the terminal gets for the menus: the main menu whole (Ctrl+L), every highlight move
// of every menu (all its items down and back up), and a check mark toggled, in 16 colours,
// on the Linux console and in truecolor. In 16 colours and on the Linux console the main
// menu takes fewer bytes than a curses program sends for it (4 923), and no highlight move
// more than 71; truecolor is the same drawing, only the colours longer.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "platform/terminal/renderer.h"

namespace bench {

namespace {

const std::string kDown = "\x1b[B";

std::string Downs(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += kDown;
    return keys;
}

// A home with the four games configured in small directories of their own, and a PWAD
// beside Doom II, for the menus only those reach.
const std::string& FourGamesHome() {
    static const std::string home = [] {
        const std::string root = Drive().root;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const char* games[][2] = {{"DOOM", "DOOM"}, {"HERETIC", "HERETIC"}, {"HEXEN", "HEXEN"}};
        for (const auto& game : games) {
            mkdir((root + "/GAMES/" + game[0]).c_str(), 0755);
            std::filesystem::create_symlink(self, root + "/GAMES/" + game[0] + "/" + game[1]);
        }
        const std::string start = root + "/START4S";
        mkdir(start.c_str(), 0755);
        std::ofstream(start + "/WARPDECK.CFG", std::ios::binary)
            << "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\nC\r\nGAMES\\DOOM\\\r\n"
               "C\r\nGAMES\\DOOM2\\\r\nC\r\nGAMES\\HERETIC\\\r\nC\r\nGAMES\\HEXEN\\\r\n";
        std::ofstream(root + "/GAMES/DOOM2/EXTRA.WAD") << "PWAD";
        return start;
    }();
    return home;
}

// A menu, and the way to it from the main menu (or, with four games, from the game
// selection), with a text of its own that shows once it is there.
struct MenuWay {
    const char* name;
    bool fourGames;
    std::string keys;
    const char* shown;
};

std::vector<MenuWay> Menus() {
    return {
        {"main menu", false, "", nullptr},
        {"options menu", false, Downs(8) + "\r", "without monsters."},
        {"difficulty menu", false, Downs(8) + "\r" + Downs(8) + "\r", "Hurt me plenty."},
        {"PWAD menu", false, Downs(3) + "\rEXTRA.WAD\r", "Remove a PWAD."},
        {"game selection", true, "", nullptr},
        {"Hexen's options menu", true, Downs(3) + "\r" + Downs(8) + "\r",
         "Hexen without monsters."},
        {"Hexen's class menu", true, Downs(3) + "\r" + Downs(8) + "\r" + Downs(6) + "\r",
         "character class."},
    };
}

// The bytes each key brings, once the output has stopped.
size_t Reply(const PtyChild& child, std::string_view key, std::string* bytes = nullptr) {
    if (!Send(child, key)) return 0;
    const std::string reply = DrainBytes(child.master, 60ms);
    if (bytes != nullptr) *bytes = reply;
    return reply.size();
}

// Every move of the highlight: down from the first item to the last, and back up.
std::vector<double> AllMoves(const PtyChild& child) {
    std::vector<double> moves;
    for (;;) {
        const size_t bytes = Reply(child, kDown);
        if (bytes == 0) break;
        moves.push_back(static_cast<double>(bytes));
    }
    const size_t down = moves.size();
    for (size_t i = 0; i < down; ++i) moves.push_back(static_cast<double>(Reply(child, "\x1b[A")));
    return moves;
}

struct Terminal {
    const char* name;
    const char* term;
    const char* colorterm;
};

// At the menu the way leads to, or false.
bool AtMenu(PtyChild& child, const MenuWay& way, const Terminal& t) {
    std::string output;
    PtyStart how{.term = t.term, .colorterm = t.colorterm};
    if (way.fourGames) {
        how.start = FourGamesHome();
        child = StartOnPty(how);
        if (child.pid <= 0 || !ReadUntil(child.master, output, kFrameEnd, 10s) ||
            !Send(child, "\r") || !ReadUntil(child.master, output, kGameChoice, 10s)) {
            return false;
        }
    } else if (!AtMainMenu(child, output, how)) {
        return false;
    }
    Drain(child.master, 60ms);
    output.clear();
    if (!Send(child, way.keys)) return false;
    if (way.shown != nullptr && !ReadUntil(child.master, output, way.shown, 10s)) return false;
    Drain(child.master, 100ms);
    return true;
}

}  // namespace

void MenuFigures() {
    FourGamesHome();
    const Terminal terminals[] = {{"16 colours", "xterm", ""},
                                  {"Linux console", "linux", ""},
                                  {"truecolor", "xterm", "truecolor"}};
    std::string sixteenFull;
    for (const Terminal& t : terminals) {
        Heading(std::string("Menus, ") + t.name);
        const bool truecolor = t.colorterm[0] != '\0';
        for (const MenuWay& way : Menus()) {
            PtyChild child;
            if (!AtMenu(child, way, t)) {
                Missing(std::string(way.name) + " (" + t.name + ")", "not reached");
                Stop(child);
                continue;
            }
            if (way.keys.empty() && !way.fourGames) {
                std::string full;
                Reply(child, "\x0c", &full);
                if (&t == &terminals[0]) sixteenFull = full;
                Report(std::string("main menu, full frame (") + t.name + ")",
                       static_cast<double>(full.size()), "bytes",
                       truecolor ? Target() : Target::Below(4923));
                if (truecolor) {
                    // The drawing of 16 colours, only with longer colour sequences.
                    const bool same =
                        platform::WithoutColours(full) == platform::WithoutColours(sixteenFull);
                    Report("  its differences from the drawing in 16 colours", same ? 0 : 1, "",
                           Target::AtMost(0));
                }
            }
            const std::vector<double> moves = AllMoves(child);
            const double worst = moves.empty() ? 0 : *std::max_element(moves.begin(), moves.end());
            Report(std::string(way.name) + ", worst of its " + std::to_string(moves.size()) +
                       " highlight moves",
                   moves.empty() ? std::vector<double>() : std::vector<double>{worst}, "bytes",
                   truecolor ? Target() : Target::AtMost(71));
            Report("  their median", Median(moves), "bytes");
            if (std::string(way.name) == "options menu") {
                // Enter sets the first item's check mark and a second Enter clears it.
                const double toggle =
                    static_cast<double>(std::max(Reply(child, "\r"), Reply(child, "\r")));
                Report("options menu, a check mark toggles", toggle, "bytes",
                       truecolor ? Target() : Target::AtMost(60));
            }
            Stop(child);
        }
    }
}

}  // namespace bench
