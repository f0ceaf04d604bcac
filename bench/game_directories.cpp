// Game directories as users' disks have them: random-like 8.3 names in upper case (as DOS
// programs write them), in lower case (as Linux ones do) and capitalised, long names with
// blanks in any case, names alike but for case, a pair of 8.3 names whose 32-bit
// fingerprints meet, savegames in three spellings, and the stand-in game. The names come
// from a fixed seed, so that every run reads the same directories.
#include "bench/game_directories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "bench/bench.h"

namespace bench {

namespace {

constexpr int kThousand = 1'000;
constexpr int kHundredThousand = 100'000;
constexpr int kMillion = 1'000'000;

struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
};

constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
constexpr std::array<std::string_view, 12> kExtensions = {"WAD", "WAD", "WAD", "TXT", "LMP", "DEH",
                                                          "ZIP", "BAT", "EXE", "DAT", "CFG", ""};
constexpr std::array<std::string_view, 24> kWords = {
    "level", "map",       "the",   "final",  "doom",    "hell",     "base",  "station",
    "lost",  "episode",   "remix", "castle", "dark",    "mega",     "pack",  "knee",
    "deep",  "slaughter", "maps",  "beta",   "version", "speedrun", "co-op", "deathmatch"};
constexpr std::array<std::string_view, 5> kLongExtensions = {"wad", "wad", "txt", "deh", "pk3"};

std::string Lower(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string Capitalised(std::string name) {
    name = Lower(std::move(name));
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// A random 8.3 name in upper case: five to eight characters, and an extension.
std::string ShortName(Random& random) {
    std::string name;
    const size_t length = 5 + random.Below(4);
    for (size_t i = 0; i < length; ++i)
        name += kNameCharacters[random.Below(kNameCharacters.size())];
    const std::string_view extension = kExtensions[random.Below(kExtensions.size())];
    if (!extension.empty()) name += "." + std::string(extension);
    return name;
}

// A long name of two to four words and a number, in lower case, capitalised words or
// upper case.
std::string LongName(Random& random) {
    std::string name;
    const size_t words = 2 + random.Below(3);
    const size_t style = random.Below(10);
    for (size_t i = 0; i < words; ++i) {
        std::string word(kWords[random.Below(kWords.size())]);
        if (style >= 6)
            word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        name += word + " ";
    }
    name += std::to_string(random.Below(1'000'000));
    std::string extension(kLongExtensions[random.Below(kLongExtensions.size())]);
    if (style == 9) {
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : extension)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name + "." + extension;
}

void Touch(const std::string& path) {
    close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
}

// A game directory of about `files` files: 35 % 8.3 names in upper case, 28 % in lower
// case, 5 % capitalised, 32 % long names; one 8.3 name in a thousand also in another case;
// the colliding pair, three savegames and the stand-in game `exeName`. The files made.
size_t MakeGameDirectory(const std::string& dir, int files, const char* exeName, uint64_t seed) {
    mkdir(dir.c_str(), 0755);
    Random random{seed};
    for (int i = 0; i < files; ++i) {
        const size_t kind = random.Below(100);
        std::string name;
        if (kind < 68) {
            const std::string upper = ShortName(random);
            name = kind < 35 ? upper : kind < 63 ? Lower(upper) : Capitalised(upper);
            if (random.Below(1000) == 0) {
                // The same name in another case beside it: lower case beside upper case or
                // a capitalised name, upper case beside lower case.
                Touch(dir + "/" + (kind >= 35 && kind < 63 ? upper : Lower(upper)));
            }
        } else {
            name = LongName(random);
        }
        Touch(dir + "/" + name);
    }
    // Their 32-bit fingerprints (the index's) are one.
    Touch(dir + "/CC61C4FF.DAT");
    Touch(dir + "/C769B803.DAT");
    const std::string saved = std::string("a saved game") + std::string(12, '\0') + "version";
    for (const char* save : {"DOOMSAV0.DSG", "doomsav1.dsg", "Doomsav2.dsg"}) {
        std::ofstream(dir + "/" + save, std::ios::binary) << saved;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::filesystem::create_symlink(self, dir + "/" + exeName);
    size_t made = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++made;
    return made;
}

// A start directory whose WARPDECK.CFG names these directories below C:\ ("" for a game
// not installed), in the order Doom, Doom II, Heretic, Hexen.
std::string MakeStart(const std::string& name, const std::vector<std::string>& games) {
    const std::string start = Drive().root + "/" + name;
    mkdir(start.c_str(), 0755);
    std::ofstream config(start + "/WARPDECK.CFG", std::ios::binary);
    config << "VERSION 3.7 CONFIGURATION FILE\r\nNOULTIMATE\r\n";
    for (const std::string& game : games) {
        config << (game.empty() ? "\r\n\r\n" : "C\r\n" + game + "\\\r\n");
    }
    return start;
}

}  // namespace

const LargeDrive& Large() {
    static const LargeDrive large = [] {
        LargeDrive drive;
        const std::string games = Drive().root + "/GAMES/";
        const auto begin = Clock::now();
        MakeGameDirectory(games + "K1", kThousand, "DOOM2", 1);
        const char* exeNames[] = {"DOOM", "DOOM2", "HERETIC", "HEXEN"};
        for (int i = 0; i < 4; ++i) {
            MakeGameDirectory(games + "L" + std::to_string(i + 1), kHundredThousand, exeNames[i],
                              10 + static_cast<uint64_t>(i));
        }
        drive.millionFiles = MakeGameDirectory(games + "M1", kMillion, "DOOM2", 100);
        std::fprintf(stderr, "made the game directories in %.0f s\n",
                     std::chrono::duration<double>(Clock::now() - begin).count());
        drive.thousand = MakeStart("START1K", {"", "GAMES\\K1", "", ""});
        drive.hundredThousand = MakeStart("START100K", {"", "GAMES\\L2", "", ""});
        drive.fourGames = MakeStart("START4", {"GAMES\\L1", "GAMES\\L2", "GAMES\\L3", "GAMES\\L4"});
        drive.million = MakeStart("START1M", {"", "GAMES\\M1", "", ""});
        drive.thousandGame = games + "K1";
        drive.hundredThousandGame = games + "L2";
        drive.millionGame = games + "M1";
        drive.fourGamesFirst = games + "L1";
        return drive;
    }();
    return large;
}

}  // namespace bench
