/*
 * Runs the savegame list from scripted keys and clicks, then checks what the screen cells show and
 * which slot ends up in LaunchSettings.saveSlot. The tests write files into the active game's
 * directory first, since the list is built from what lies there. Its lines start at row 10 and are
 * numbered from 1 without gaps, so a line's number and its slot digit are two different things. A
 * saveSlot of 9 means that no slot is chosen.
 */
#include "files/savegame_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "files/all_files.h"
#include "files/savegame_fixture.h"
#include "ui/screen_kit.h"

namespace {

using files_test::Savegame;
using files_test::SavegameBrowserTest;
using harness::Script;
using harness::SpanIs;
using harness::Text;

// The bytes this process has read from files so far.
long long BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = -1;
    // Each line is a name with its colon and a number, so one pass takes one line. rchar counts
    // what read calls return even when it comes from the page cache, so files the test has just
    // written count too.
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

TEST_F(SavegameBrowserTest, EachGameListsItsSlotsZeroTwoAndFive) {
    const struct {
        GameKind kind;
        const char* files[3];
        const char* version;
    } cases[] = {
        {GameKind::Doom, {"DOOMSAV0.DSG", "DOOMSAV2.DSG", "DOOMSAV5.DSG"}, "version 109"},
        {GameKind::DoomII, {"doomsav0.dsg", "DOOMSAV2.DSG", "DOOMSAV5.DSG"}, "version 109"},
        {GameKind::Heretic, {"HTICSAV0.HSG", "HTICSAV2.HSG", "HTICSAV5.HSG"}, "version 1.3"},
        {GameKind::Hexen,
         {"HEXNDATA/HEX0.HXS", "HEXNDATA/HEX2.HXS", "HEXNDATA/HEX5.HXS"},
         "HXS Ver 2.37"},
    };
    for (const auto& c : cases) {
        UseGame(c.kind);
        WriteGameFile(c.files[0], Savegame("ENTRYWAY", c.version));
        WriteGameFile(c.files[1], Savegame("THE BIG ONE 24 CHARACTER", c.version));
        WriteGameFile(c.files[2], Savegame("LAST", c.version));
        // Another game's savegame in the same place is not listed.
        WriteGameFile(c.kind == GameKind::Heretic ? "DOOMSAV1.DSG" : "HTICSAV1.HSG",
                      Savegame("OTHER", "version 109"));
        const std::string name(Traits(c.kind).exeName);
        RunFrom(ScreenId::SavegameBrowser, Script());
        ASSERT_TRUE(OnList()) << name << harness::Dump();
        EXPECT_TRUE(SpanIs(8, 6, 23, kShadowChar, 7, 0)) << name;
        // The 26 characters are two for the number and 24 for the description field, columns 4 to
        // 29; shorter descriptions are filled up with blanks to the same width.
        EXPECT_EQ(Text(10, 4, 26), "1)ENTRYWAY                ") << name;
        EXPECT_EQ(Text(11, 4, 26), "2)THE BIG ONE 24 CHARACTER") << name;
        EXPECT_EQ(Text(12, 4, 26), "3)LAST                    ") << name;
        EXPECT_EQ(harness::Fg(10, 4), 0);
        EXPECT_EQ(harness::Bg(10, 29), 7);
        EXPECT_EQ(harness::Ch(10, 30), kBackgroundChar);  // the bar ends at column 29
        EXPECT_TRUE(SpanIs(13, 6, 30, kShadowChar, 7, 0)) << name;
        for (int row = 11; row <= 13; ++row) EXPECT_TRUE(SpanIs(row, 30, 31, kShadowChar, 7, 0));
        EXPECT_EQ(harness::Ch(14, 6), kBackgroundChar);
        EXPECT_EQ(harness::Ch(10, 31), kBackgroundChar);

        RunFrom(ScreenId::SavegameBrowser, Script().Key("2"));
        EXPECT_EQ(LaunchSettings.saveSlot, 2) << name;
        EXPECT_TRUE(OnMainMenu()) << name;
        EXPECT_EQ(Text(16, 37, 17), "Loading game # 2 ");
        // With a slot still chosen the next round would not get its list: entering the screen then
        // takes the choice back and goes to the main menu.
        LaunchSettings.saveSlot = 9;
    }
}

// The source ports that save in formats of their own name their files so (Woof, and
// DSDA-Doom as the examples' wrapper has it): a slot is listed once, by the DOS game's
// file when that is there too, and the description is the field before the port's data.
TEST_F(SavegameBrowserTest, TheSourcePortsOwnSavegamesAreListedToo) {
    const std::string woof = Savegame("WOOF GAME", "Woof 6.0.0");
    std::string dsda = "MAP03 DSDA GAME";
    dsda.resize(24, '\0');
    // The length 8 is given because the bytes hold NULs; without it the string would end after the
    // first byte.
    dsda += std::string("\x01\0\0\0\x36\xe1\x0d\x2f", 8) + "DOOM2.WAD\n";
    const struct {
        GameKind kind;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> shown;  // each line from column 4, 26 characters
        std::vector<int> slots;          // the slot of each line
    } cases[] = {
        {GameKind::DoomII,
         {{"woofsav1.dsg", woof},
          {"DSDASAV4.DSG", dsda},
          {"DOOMSAV2.DSG", Savegame("CHOCOLATE", "version 109")},
          {"WOOFSAV2.DSG", woof},
          {"DSDASAV2.DSG", dsda}},
         {"1)WOOF GAME               ", "2)CHOCOLATE               ", "3)MAP03 DSDA GAME         "},
         {1, 2, 4}},
        {GameKind::Doom, {{"WOOFSAV0.DSG", woof}}, {"1)WOOF GAME               "}, {0}},
        // Woof plays only Doom.
        {GameKind::Heretic,
         {{"WOOFSAV0.DSG", woof}, {"DSDASAV5.DSG", dsda}},
         {"1)MAP03 DSDA GAME         "},
         {5}},
        {GameKind::Hexen,
         {{"DSDASAV0.DSG", dsda}, {"HEXNDATA/dsdasav3.dsg", dsda}},
         {"1)MAP03 DSDA GAME         "},
         {3}},
    };
    for (const auto& c : cases) {
        const std::string name(Traits(c.kind).exeName);
        UseGame(c.kind);
        for (const auto& [file, bytes] : c.files) WriteGameFile(file, bytes);
        RunFrom(ScreenId::SavegameBrowser, Script());
        for (size_t line = 0; line < c.shown.size(); ++line) {
            EXPECT_EQ(Text(10 + static_cast<int>(line), 4, 26), c.shown[line])
                << name << harness::Dump();
        }
        // Column 4 tells a further line from the shadow, which only begins at column 6.
        EXPECT_EQ(harness::Ch(10 + static_cast<int>(c.shown.size()), 4), kBackgroundChar)
            << name << " lists more";
        for (size_t line = 0; line < c.slots.size(); ++line) {
            // The key is the line's number: in the Doom II case key 3 has to give slot 4.
            RunFrom(ScreenId::SavegameBrowser, Script().Key(std::to_string(line + 1)));
            EXPECT_EQ(LaunchSettings.saveSlot, c.slots[line]) << name;
            LaunchSettings.saveSlot = 9;
        }
    }
}

TEST_F(SavegameBrowserTest, OnlyListedNumbersChooseAndAnyOtherKeyLeaves) {
    UseGame(GameKind::DoomII);
    for (int d : {0, 2, 5})
        WriteGameFile("DOOMSAV" + std::to_string(d) + ".DSG", Savegame("G", "version 109"));
    // Three lines are listed, so 4 and 9 match none and the list stays up.
    RunFrom(ScreenId::SavegameBrowser, Script().Key("4").Key("9"));
    EXPECT_TRUE(OnList());
    EXPECT_EQ(LaunchSettings.saveSlot, 9);
    // 0 leaves although slot 0 is listed, because the keys are line numbers and these begin at 1.
    for (const std::string& key : {std::string("X"), std::string("0"), harness::key::kEsc,
                                   harness::key::kEnter, harness::key::kDown}) {
        RunFrom(ScreenId::SavegameBrowser, Script().Key("4").Key(key));
        EXPECT_TRUE(OnMainMenu()) << harness::Dump();
        EXPECT_EQ(LaunchSettings.saveSlot, 9);
    }
    // An unlisted digit does not spoil the next key: 3 takes the third line, slot 5.
    RunFrom(ScreenId::SavegameBrowser, Script().Key("4").Key("3"));
    EXPECT_EQ(LaunchSettings.saveSlot, 5);
}

TEST_F(SavegameBrowserTest, EnteredWhileASlotIsChosenItTakesTheChoiceBack) {
    UseGame(GameKind::Doom);
    WriteGameFile("DOOMSAV2.DSG", Savegame("G", "version 109"));
    LaunchSettings.saveSlot = 2;
    RunFrom(ScreenId::SavegameBrowser, Script());
    EXPECT_EQ(LaunchSettings.saveSlot, 9);
    EXPECT_TRUE(OnMainMenu());
    // So does the status line's click.
    LaunchSettings.saveSlot = 2;
    // At 8 pixels a cell, x 288 is column 37 and y 120 is row 16, where the main menu shows the
    // chosen slot.
    RunFrom(ScreenId::MainMenu, Script().Click(288, 120));
    EXPECT_EQ(LaunchSettings.saveSlot, 9);
    EXPECT_TRUE(OnMainMenu());
}

// An empty slot file, and what is no file in a slot's place (a pipe, which would hold the
// list up for ever, links to /dev/zero and to a pipe): each skipped, each left in place.
TEST_F(SavegameBrowserTest, AnEmptyFileOrWhatIsNoFileIsSkippedAndLeftInPlace) {
    UseGame(GameKind::Doom);
    WriteGameFile("DOOMSAV0.DSG", "");
    ASSERT_EQ(mkfifo(tree.Host(gameDir + "DOOMSAV1.DSG").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host(gameDir + "DOOMSAV2.DSG").c_str()), 0);
    // The target is relative and is resolved from the link's own directory, so it names the pipe
    // made above.
    ASSERT_EQ(symlink("DOOMSAV1.DSG", tree.Host(gameDir + "DOOMSAV4.DSG").c_str()), 0);
    WriteGameFile("DOOMSAV3.DSG", Savegame("THIRD", "version 109"));
    const auto before = files_test::AllFiles(tree.path());
    RunFrom(ScreenId::SavegameBrowser, Script());
    EXPECT_EQ(Text(10, 4, 8), "1)THIRD ");
    EXPECT_TRUE(SpanIs(11, 6, 30, kShadowChar, 7, 0));  // the shadow: one line listed
    RunFrom(ScreenId::SavegameBrowser, Script().Key("1"));
    EXPECT_EQ(LaunchSettings.saveSlot, 3);
    EXPECT_EQ(files_test::AllFiles(tree.path()), before);
    EXPECT_EQ(tree.ReadFile(gameDir + "DOOMSAV0.DSG"), "");
}

TEST_F(SavegameBrowserTest, DescriptionsAsStoredWithBlanksForNuls) {
    UseGame(GameKind::Heretic);
    // The strings with NULs are given their length, as they would otherwise end at the first one.
    // Where the version marker is there, \x01 is shown as the character it is; without a marker
    // the \x01 and \x1b behind the NUL do not show.
    const struct {
        const char* name;
        std::string bytes;
        std::string shown;  // from column 4, 26 characters
    } cases[] = {
        {"NULs", std::string("MY GAME\0\0\0version 1.3", 22), "1)MY GAME   "},
        {"up to the first CR", std::string("A\rversion 1.3"), "1)A"},  // no marker in line 1
        {"symbols kept",
         "\x01\xDB"
         "version 1.3",
         "1)\x01\xDB"},
        {"no marker", std::string("NO MARKER\0\x01\x1b\r\n", 13) + std::string(40, 'x'),
         "1)NO MARKER    "},
        {"no marker, long", std::string(60, 'z'), "1)" + std::string(24, 'z')},
    };
    for (const auto& c : cases) {
        WriteGameFile("HTICSAV1.HSG", c.bytes);
        RunFrom(ScreenId::SavegameBrowser, Script());
        EXPECT_EQ(Text(10, 4, static_cast<int>(c.shown.size())), c.shown) << c.name;
        // The line is filled with blanks up to column 29: "1)A" ends at column 6, so column 7 is a
        // blank, while 24 z's end at column 29 and column 30 is background.
        const int after = 4 + static_cast<int>(c.shown.size());
        EXPECT_EQ(harness::Ch(10, after), after < 30 ? ' ' : kBackgroundChar) << c.name;
    }
    // The text after the marker plays no part, however long the description before it.
    WriteGameFile("HTICSAV1.HSG", std::string(100, 'd') + "version 1.3");
    RunFrom(ScreenId::SavegameBrowser, Script());
    EXPECT_EQ(Text(10, 4, 77), "1)" + std::string(75, 'd'));  // cut at the screen's edge
    EXPECT_EQ(harness::Ch(11, 1), kBackgroundChar);
}

TEST_F(SavegameBrowserTest, ALargeSavegameCostsNoMoreThanASmallOne) {
    UseGame(GameKind::DoomII);
    if (BytesRead() < 0) GTEST_SKIP() << "no /proc/self/io";
    // The description and version take 40 bytes, and the one carriage return in the binary data
    // comes 75 bytes later, as 75 * 7 = 525 is 13 in a char.
    std::string big = Savegame("BIG", "version 109");
    big.resize(10 * 1024 * 1024, 'b');  // no carriage return after the first bytes
    WriteGameFile("DOOMSAV1.DSG", Savegame("SMALL", "version 109"));
    WriteGameFile("DOOMSAV2.DSG", std::string(10 * 1024 * 1024, 'x'));  // and none at all
    WriteGameFile("DOOMSAV3.DSG", big);
    const long long before = BytesRead();
    RunFrom(ScreenId::SavegameBrowser, Script());
    // The difference covers the whole run and the second look at /proc/self/io itself, so the
    // limit below leaves room: 64 KiB against more than 20 MiB in the files.
    const long long read = BytesRead() - before;
    EXPECT_EQ(Text(10, 4, 7), "1)SMALL");
    EXPECT_EQ(Text(11, 4, 26), "2)" + std::string(24, 'x'));
    EXPECT_EQ(Text(12, 4, 5), "3)BIG");
    EXPECT_LT(read, 64 * 1024) << "bytes read for three savegames";
}

TEST_F(SavegameBrowserTest, NoSavegamesGivesItsBoxThenTheMainMenu) {
    UseGame(GameKind::Hexen);
    // Lies in the game's directory itself, not in HEXNDATA, so it must not be found.
    WriteGameFile("HEX0.HXS", Savegame("NOT IN HEXNDATA", "HXS Ver 2.37"));
    RunFrom(ScreenId::SavegameBrowser, Script());
    EXPECT_EQ(Text(15, 32, 19), "  No saved games!  ");
    EXPECT_EQ(harness::Fg(15, 32), 0);
    EXPECT_EQ(harness::Bg(15, 32), 7);
    EXPECT_TRUE(SpanIs(16, 34, 52, kShadowChar, 7, 0));
    EXPECT_EQ(harness::Ch(7, 4), kBackgroundChar);  // the list screen was cleared
    RunFrom(ScreenId::SavegameBrowser, Script().Click(8, 8));
    EXPECT_TRUE(OnMainMenu());
    EXPECT_EQ(LaunchSettings.saveSlot, 9);
}

TEST_F(SavegameBrowserTest, TheGameIsToldTheSlotDigit) {
    UseGame(GameKind::Doom);
    WriteGameFile("DOOMSAV3.DSG", Savegame("E1M3", "version 109"));
    // Item 7 of the main menu, line 1, then Run.
    RunFrom(ScreenId::MainMenu,
            Script().Down().Down().Down().Down().Down().Down().Enter().Key("1").Enter());
    // The slot digit from the file name is passed, not the line number: key 1 took the only line,
    // which is slot 3.
    const auto game = Game("DOOM");
    ASSERT_TRUE(game.ran) << harness::Dump();
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "1", "1", "-LOADGAME", "3",
                                                   "-SKILL", "3"}));
}

}  // namespace
