// The names of the warp lists, as the WADs the game will play give them: Freedoom's real
// IWADs, PWADs with UMAPINFO, MAPINFO or BEX strings built here, broken lumps, long names
// and odd bytes, and a WAD read once for as long as its file stays the same.
#include "menus/level_names.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "menus/one_game_fixture.h"
#include "menus/wad_fixture.h"
#include "menus/wad_levels.h"

namespace {

using harness::Script;
using menus_test::Lump;
using menus_test::MakeWad;
using menus_test::Maps;
using menus_test::Markers;
using menus_test::With;

constexpr const char* kFreedoom = "/usr/share/games/doom";

class LevelNames : public menus_test::OneGameTest {
  protected:
    // A WAD in the game's directory, C:\GAMES.
    void PutWad(const std::string& name, const std::string& bytes) {
        tree.WriteFile("c/GAMES/" + name, bytes);
    }
    // Doom II's IWAD of 32 maps and `more` lumps.
    void PutDoomIIIwad(const std::vector<Lump>& more = {}) {
        PutWad("DOOM2.WAD", MakeWad("IWAD", With(Markers(Maps(32)), more)));
    }
    static void ChoosePwads(std::initializer_list<const char*> names) {
        int k = 1;
        for (const char* name : names) PwadList[k++] = name;
    }
    static bool NoLegend() { return harness::SpanIs(1, 36, 80, ' ', 0, 7); }
};

TEST_F(LevelNames, FreedoomsIwadsNameTheLevelsOfBothLists) {
    for (const char* iwad : {"freedoom1.wad", "freedoom2.wad"}) {
        if (!std::filesystem::exists(std::string(kFreedoom) + "/" + iwad)) {
            GTEST_SKIP() << iwad << " is not in " << kFreedoom << " (the freedoom package)";
        }
    }
    const struct {
        GameKind kind;
        const char* iwadName;
        const char* linked;
        struct {
            int row, column;
            const char* text;
        } cells[5];
    } cases[] = {
        {GameKind::DoomII,
         "DOOM2.WAD",
         "freedoom2.wad",
         {{3, 1, "1)  Hydroelectric Plant"},
          {9, 1, "7)  Outer Storage Warehouse"},
          {23, 1, "21) Under Realm"},
          {3, 36, "22) Remanasu"},
          {13, 36, "32) Not Sure"}}},
        {GameKind::Doom,
         "DOOM.WAD",
         "freedoom1.wad",
         {{5, 1, "E1M1) Outer Prison"},
          {22, 1, "E2M9) Corruption of Man"},
          {13, 32, "E3M9) Acquainted With Grief"},
          {14, 32, "E4M1) Maintenance Area"},
          {8, 60, "(1 - 4), or ESCAPE"}}},
    };
    for (const auto& c : cases) {
        // As the set-up leaves it: a link under the game's IWAD name.
        std::filesystem::create_directories(HostPath("C:\\GAMES"));
        std::filesystem::remove(HostPath(std::string("C:\\GAMES\\") + c.iwadName));
        std::filesystem::create_symlink(std::string(kFreedoom) + "/" + c.linked,
                                        HostPath(std::string("C:\\GAMES\\") + c.iwadName));
        Warp(c.kind, {}, [] { GameConfig.ultimateDoom = "ULTIMATE"; });
        for (const auto& cell : c.cells) {
            const std::string text = cell.text;
            EXPECT_EQ(harness::Text(cell.row, cell.column, static_cast<int>(text.size())), text)
                << harness::Dump();
        }
        EXPECT_TRUE(NoLegend()) << harness::Dump();
    }
}

// Each format a PWAD names its levels in, the PWAD holding MAP01 and MAP02: its name, or
// the known one where it gives none, both marked; the IWAD's levels as they were.
TEST_F(LevelNames, APwadsLevelsShowItsOwnNamesMarked) {
    const struct {
        const char* format;
        Lump lump;
    } cases[] = {
        {"UMAPINFO",
         {"UMAPINFO",
          "map MAP01 { levelname = \"Pwad Entry\" }\nmap MAP05 { levelname = \"Five\" }"}},
        {"MAPINFO",
         {"MAPINFO", "map MAP01 \"Pwad Entry\" { next = \"MAP02\" }\nmap MAP05 \"Five\""}},
        {"BEX",
         {"DEHACKED",
          "Patch File for DeHackEd v3.0\n[STRINGS]\nHUSTR_1 = level 1: Pwad Entry\n"
          "HUSTR_5 = level 5: Five\n"}},
    };
    for (const auto& c : cases) {
        PutDoomIIIwad();
        PutWad("NAMES.WAD", MakeWad("PWAD", With(Markers({"MAP01", "MAP02"}), {c.lump})));
        Warp(GameKind::DoomII, {}, [] { ChoosePwads({"NAMES.WAD"}); });
        EXPECT_EQ(harness::Text(3, 1, 20), "1*  Pwad Entry      ") << c.format << harness::Dump();
        EXPECT_EQ(harness::Text(4, 1, 14), "2*  Underhalls") << c.format;
        EXPECT_EQ(harness::Text(5, 1, 15), "3)  The Gantlet") << c.format;
        // Named by the PWAD, though the IWAD's map is played.
        EXPECT_EQ(harness::Text(7, 1, 8), "5*  Five") << c.format;
        EXPECT_EQ(harness::Text(1, 60, 13), "* from a PWAD") << c.format;
        EXPECT_EQ(harness::Fg(1, 60) * 10 + harness::Bg(1, 60), 7) << c.format;
    }
}

TEST_F(LevelNames, TheLaterWadNamesALevelAndUmapinfoComesFirstInAWad) {
    PutDoomIIIwad({{"DEHACKED", "[STRINGS]\nHUSTR_1 = Iwad One\nHUSTR_2 = Iwad Two\n"}});
    PutWad("FIRST.WAD", MakeWad("PWAD", {{"UMAPINFO", "map MAP02 { levelname = \"First\" }"}}));
    PutWad("SECOND.WAD",
           MakeWad("PWAD", {{"DEHACKED", "[STRINGS]\nHUSTR_2 = Second\nHUSTR_3 = Dehacked\n"},
                            {"UMAPINFO", "map MAP03 { levelname = \"Umapinfo\" }"}}));
    Warp(GameKind::DoomII, {}, [] { ChoosePwads({"FIRST.WAD", "SECOND.WAD"}); });
    EXPECT_EQ(harness::Text(3, 1, 12), "1)  Iwad One") << harness::Dump();
    EXPECT_EQ(harness::Text(4, 1, 10), "2*  Second");
    EXPECT_EQ(harness::Text(5, 1, 12), "3*  Umapinfo");

    // A parameter file passed instead of the choices takes the PWADs off the command line.
    Warp(GameKind::DoomII, {}, [] {
        ChoosePwads({"FIRST.WAD", "SECOND.WAD"});
        LaunchSettings.parameterFile = "RUN.PAR";
        LaunchSettings.useParameterFile = 1;
    });
    EXPECT_EQ(harness::Text(4, 1, 12), "2)  Iwad Two") << harness::Dump();
    EXPECT_TRUE(NoLegend());
}

TEST_F(LevelNames, ABrokenOrHostileLumpGivesTheKnownNames) {
    const std::string huge =
        "[STRINGS]\nHUSTR_1 = Huge\n" + std::string(kMostLevelLumpBytes, '#') + "\n";
    const struct {
        const char* what;
        Lump lump;
    } cases[] = {
        {"huge", {"DEHACKED", huge}},
        {"binary", {"DEHACKED", std::string("[STRINGS]\nHUSTR_1 = Bin\n") + '\0' + "\xff\x01"}},
        {"unterminated", {"UMAPINFO", "map MAP01 { levelname = \"Open }"}},
        {"nested quotes", {"UMAPINFO", "map MAP01 { levelname = \"A \"B\" C\" }"}},
        {"nested braces", {"MAPINFO", "map MAP01 \"Deep\" {{{{ }}}"}},
        {"open comment", {"MAPINFO", "map MAP01 \"Open\" /* to the end"}},
    };
    for (const auto& c : cases) {
        PutDoomIIIwad({c.lump});
        Warp(GameKind::DoomII, {});
        EXPECT_EQ(harness::Text(3, 1, 20), "1)  Entryway        ") << c.what << harness::Dump();
        EXPECT_EQ(harness::Text(13, 36, 10), "32) Grosse") << c.what;
    }
    // A WAD whose directory passes its end, and a PWAD that is no WAD: the known names, and
    // no mark for a PWAD that holds nothing.
    std::string cut = MakeWad("IWAD", Markers(Maps(32)));
    cut.resize(cut.size() - 1);
    PutWad("DOOM2.WAD", cut);
    PutWad("TEXT.WAD", "PWAD, or so it says\n");
    Warp(GameKind::DoomII, {}, [] { ChoosePwads({"TEXT.WAD"}); });
    EXPECT_EQ(harness::Text(3, 1, 12), "1)  Entryway") << harness::Dump();
    EXPECT_TRUE(NoLegend());
}

TEST_F(LevelNames, ALongNameIsCutAtItsColumnAndOddBytesShowAsHostText) {
    PutDoomIIIwad({{"DEHACKED", "[STRINGS]\nHUSTR_1 = " + std::string(60, 'A') +
                                    "\nHUSTR_22 = " + std::string(60, 'B') +
                                    "\nHUSTR_2 = Caf\xc3\xa9 \x01 \xff \xe2\x82\xac end\n"}});
    Warp(GameKind::DoomII, {});
    const std::string row3 = harness::Row(3);
    EXPECT_EQ(row3.substr(0, 35), "1)  " + std::string(30, 'A') + " ") << harness::Dump();
    EXPECT_EQ(row3.substr(35, 45), "22) " + std::string(40, 'B') + " ");
    // é is CP437's 130; a control byte, a byte that is not UTF-8 and a character CP437 lacks
    // (the euro sign) are '?'.
    EXPECT_EQ(harness::Text(4, 1, 18), "2)  Caf\x82 ? ? ? end");
    EXPECT_EQ(harness::Text(15, 36, 41), "Please enter a number, or ENTER to exit: ");
}

// Counts the IWAD's openings while the warp is shown, left and shown again: the names are
// read at the first showing, never for a list drawn again after a refused entry, and
// again once the file has changed.
TEST_F(LevelNames, AWadIsReadOnceUntilItsFileChanges) {
    PutDoomIIIwad({{"DEHACKED", "[STRINGS]\nHUSTR_1 = Before\n"}});
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes too, so that two openings in a row are never folded into one event.
    ASSERT_GE(inotify_add_watch(watch, HostPath("C:\\GAMES").c_str(), IN_OPEN | IN_CLOSE), 0);
    auto openings = [watch] {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_OPEN) != 0 && event->len > 0 &&
                    std::string(event->name) == "DOOM2.WAD") {
                    ++count;
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return count;
    };
    const Script again = Script().Down().Enter();
    Warp(GameKind::DoomII,
         Script().Line("99").Line("98").Line("").Then(again).Line("").Then(again));
    EXPECT_EQ(harness::Text(3, 1, 10), "1)  Before") << harness::Dump();
    EXPECT_EQ(openings(), 1);

    PutDoomIIIwad({{"DEHACKED", "[STRINGS]\nHUSTR_1 = After\n"}});
    openings();
    Warp(GameKind::DoomII, {});
    EXPECT_EQ(harness::Text(3, 1, 9), "1)  After") << harness::Dump();
    EXPECT_EQ(openings(), 1);
    close(watch);
}

}  // namespace
