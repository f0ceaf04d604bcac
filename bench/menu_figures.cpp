// What the terminal gets for the menus: the main menu whole (Ctrl+L), every highlight move
// of every menu (all its items down and back up), and a check mark toggled, in 16 colours,
// on the Linux console, in 256 colours and in truecolor. In 16 colours and on the Linux
// console the main menu takes fewer bytes than a curses program sends for it (4 923), and
// no highlight move more than 71 where its glyphs leave that possible; 256 colours and
// truecolor are the same drawing, only the colours longer (the main menu in 256 colours
// still below 4 923).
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

// The bytes of glyphs in terminal output, and of the erasures (ECH) that stand for its
// blanks: all but the cursor moves, the colour changes and the control bytes.
size_t GlyphBytes(std::string_view bytes) {
    size_t glyphs = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
            const size_t start = i;
            for (i += 2; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7e); ++i) {
            }
            if (i < bytes.size() && bytes[i] == 'X') glyphs += i + 1 - start;
        } else if (c == 0x1b) {
            ++i;
        } else if (c >= 0x20 && c != 0x7f) {
            ++glyphs;
        }
    }
    return glyphs;
}

// The least a highlight move can send after the move before it, beyond its glyphs (its
// two rows again, since a terminal recolours a cell only by writing it, and the erasures
// of their blanks): at least one colour change (8 bytes in 16 colours) and two row starts
// to reach. The move before left the cursor on one of its own rows in the colours it drew
// last: on the row it highlighted, which now needs colours of its own and so a second
// change, or on a row beside the two, a line feed (down) or a reverse index (up, 2 bytes)
// and the column (4) away. Down, then: 5 + 5 + 8; up, one of the two row starts at least
// is a reverse index away: 6 + 5 + 8.
constexpr size_t kLeastDownBeyondGlyphs = 5 + 5 + 8;
constexpr size_t kLeastUpBeyondGlyphs = 6 + 5 + 8;
constexpr size_t kMostMoveBytes = 71;

struct Moves {
    size_t count = 0;
    std::vector<double> bytes;    // of each move that can be sent in kMostMoveBytes
    std::vector<double> all;      // of every move
    size_t beyondReach = 0;       // moves whose glyphs alone rule that out
    size_t leastBeyondReach = 0;  // the least bytes any of those can be sent in
};

// Every move of the highlight: down from the first item to the last, and back up.
Moves AllMoves(const PtyChild& child) {
    Moves moves;
    std::string reply;
    auto add = [&](bool up) {
        ++moves.count;
        moves.all.push_back(static_cast<double>(reply.size()));
        const size_t least =
            GlyphBytes(reply) + (up ? kLeastUpBeyondGlyphs : kLeastDownBeyondGlyphs);
        if (least <= kMostMoveBytes) {
            moves.bytes.push_back(static_cast<double>(reply.size()));
        } else {
            if (moves.beyondReach == 0 || least < moves.leastBeyondReach) {
                moves.leastBeyondReach = least;
            }
            ++moves.beyondReach;
        }
    };
    size_t down = 0;
    while (Reply(child, kDown, &reply) > 0) {
        add(false);
        ++down;
    }
    for (size_t i = 0; i < down; ++i) {
        Reply(child, "\x1b[A", &reply);
        add(true);
    }
    return moves;
}

struct Terminal {
    const char* name;
    const char* term;
    const char* colorterm;
    bool sixteen;  // 16 colours: held to the figures; the others to the same drawing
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
    const Terminal terminals[] = {{"16 colours", "xterm", "", true},
                                  {"Linux console", "linux", "", true},
                                  {"256 colours", "xterm-256color", "", false},
                                  {"truecolor", "xterm", "truecolor", false}};
    std::string sixteenFull;
    for (const Terminal& t : terminals) {
        Heading(std::string("Menus, ") + t.name);
        const bool truecolor = !t.sixteen;  // or 256 colours: the same drawing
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
                // In 256 colours, too, fewer bytes than a curses program's in 16.
                const bool xterm256 = !t.sixteen && t.colorterm[0] == '\0';
                Report(std::string("main menu, full frame (") + t.name + ")",
                       static_cast<double>(full.size()), "bytes",
                       truecolor && !xterm256 ? Target() : Target::Below(4923));
                if (truecolor) {
                    // The drawing of 16 colours, only with longer colour sequences.
                    const bool same =
                        platform::WithoutColours(full) == platform::WithoutColours(sixteenFull);
                    Report("  its differences from the drawing in 16 colours", same ? 0 : 1, "",
                           Target::AtMost(0));
                }
            }
            const Moves moves = AllMoves(child);
            if (moves.count == 0) {
                Missing(std::string(way.name) + " (" + t.name + ")", "no highlight moved");
                Stop(child);
                continue;
            }
            Report(std::string(way.name) + ", worst of its " + std::to_string(moves.count) +
                       " highlight moves",
                   *std::max_element(moves.all.begin(), moves.all.end()), "bytes");
            Report("  the median move", Median(moves.all), "bytes");
            if (!moves.bytes.empty()) {
                Report("  the worst of the " + std::to_string(moves.bytes.size()) +
                           " that can be sent in " + std::to_string(kMostMoveBytes),
                       *std::max_element(moves.bytes.begin(), moves.bytes.end()), "bytes",
                       truecolor ? Target() : Target::AtMost(kMostMoveBytes));
            }
            if (moves.beyondReach > 0) {
                Report("  " + std::to_string(moves.beyondReach) +
                           " that cannot: the least any of them can be sent in",
                       static_cast<double>(moves.leastBeyondReach), "bytes");
            }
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
