/*
 * Runs the program on prepared WARPDECK.CFG files and checks which of them load and which lead to
 * the dialog. Each test writes the file and the game directories, runs a short script, then reads
 * the screen together with the global GameConfig, which still holds what the run loaded. The file
 * is read in groups of ten lines: version, Ultimate answer, then drive and directory for Doom,
 * Doom II, Heretic and Hexen. The later tests follow the load further, to the removal of old
 * PARMS.BAT files and the menu that opens.
 */
#include "config/config_file.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "harness/program.h"

namespace {

using harness::Script;

// Compared exactly: another case or one trailing blank makes the file unusable.
const std::string kVersion = "VERSION 3.7 CONFIGURATION FILE";

class ConfigFile : public harness::ProgramTest {
  protected:
    // The 34 characters stop before the name of the program, and row 4 is where the first page
    // puts them.
    bool OnDialog() { return harness::Text(4, 4, 34) == "Enter the DRIVE and directory that"; }
    bool OnSelection() {
        return harness::Text(7, 4, 45) == "Please select the game you would like to use.";
    }
    // The label is compared at its full width of 29, so the expected text carries its trailing
    // blanks.
    std::string MainMenuItem1() { return harness::Text(10, 4, 29); }
};

TEST_F(ConfigFile, TheTenLineFileLoadsWithoutADialog) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    InstallGame("C:\\GAMES\\DOOM2", "DOOM2");
    WriteGames("C:\\GAMES\\DOOM", "C:\\GAMES\\DOOM2", "", "");
    Run(Script().Key("x"));
    EXPECT_TRUE(OnSelection()) << harness::Dump();
    EXPECT_EQ(GameConfig.drive[Index(GameKind::DoomII)], "C");
    EXPECT_EQ(GameConfig.directory[Index(GameKind::DoomII)], "GAMES\\DOOM2\\");
    EXPECT_EQ(GameConfig.ultimateDoom, "NOULTIMATE");
    EXPECT_EQ(InstalledGameCount(), 2);
}

// Each stays as it was until the dialog's answers are written in its place; an empty file,
// which holds nothing, goes.
TEST_F(ConfigFile, UnusableFilesLeadToTheDialogAndStayUntilItSaves) {
    const std::vector<std::string> group = {
        kVersion, "NOULTIMATE", "C", "GAMES\\DOOM\\", "", "", "", "", "", ""};
    // Works on a copy, so each case differs from the usable group in one line only.
    auto with = [&](size_t line, const std::string& text) {
        auto lines = group;
        lines[line] = text;
        return lines;
    };
    auto nine = group;
    nine.pop_back();
    // Eleven lines are no whole number of groups, even though the last one is empty.
    auto groupAndEmptyLine = group;
    groupAndEmptyLine.push_back("");
    const struct {
        const char* name;
        std::vector<std::string> lines;
        // A flag of its own, because this case is written to the disk directly and not line by
        // line through WriteConfig.
        bool empty;  // a file of 0 bytes
    } cases[] = {
        {"zero bytes", {}, true},
        {"nine lines", nine, false},
        {"a group and one empty line", groupAndEmptyLine, false},
        {"another version", with(0, "VERSION 3.6 CONFIGURATION FILE"), false},
        {"lower-case version", with(0, "version 3.7 configuration file"), false},
        {"version with a trailing blank", with(0, kVersion + " "), false},
    };
    // Doom is in place, so a missing game cannot be what brings up the dialog.
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    for (const auto& c : cases) {
        if (c.empty) {
            tree.WriteFile("c/WARPDECK/WARPDECK.CFG", "");
        } else {
            WriteConfig(c.lines);
        }
        const std::string before = ReadStartFile("WARPDECK.CFG");
        Run(Script().Key("x"));
        EXPECT_TRUE(OnDialog()) << c.name << "\n" << harness::Dump();
        // The empty file is gone as soon as the dialog is open, before any answer.
        if (c.empty) {
            EXPECT_FALSE(StartFileExists("WARPDECK.CFG")) << c.name;
        } else {
            EXPECT_EQ(ReadStartFile("WARPDECK.CFG"), before) << c.name;
        }
    }
}

// The first group has another version, the other Ultimate answer and two games. None of that may
// survive: a count of 1 shows that the second group replaces the first and is not merged with it.
// With a single game the main menu opens without the selection.
TEST_F(ConfigFile, TheLastOfSeveralGroupsStands) {
    InstallGame("C:\\GAMES\\HEXEN", "HEXEN");
    WriteConfig({"VERSION 1.0",
                 "ULTIMATE",
                 "C",
                 "GAMES\\DOOM\\",
                 "C",
                 "GAMES\\DOOM2\\",
                 "",
                 "",
                 "",
                 "",
                 kVersion,
                 "NOULTIMATE",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "",
                 "C",
                 "GAMES\\HEXEN\\"});
    Run(Script().Key("x"));
    EXPECT_EQ(GameConfig.ultimateDoom, "NOULTIMATE");
    EXPECT_EQ(InstalledGameCount(), 1);
    EXPECT_EQ(MainMenuItem1(), "Run Hexen now.               ") << harness::Dump();
}

TEST_F(ConfigFile, ADriveLineOfOneBlankCountsAsInstalled) {
    InstallGame("C:\\GAMES\\DOOM2", "DOOM2");
    WriteConfig(
        {kVersion, "NOULTIMATE", " ", "GAMES\\DOOM\\", "C", "GAMES\\DOOM2\\", "", "", "", ""});
    const auto outcome = Run(Script().Key("x"));
    // Any drive line that is not empty marks its game as installed; whether the drive exists is
    // not asked at this point.
    EXPECT_EQ(GameConfig.installed[Index(GameKind::Doom)], 1);
    EXPECT_EQ(InstalledGameCount(), 2);
    // Drive " " is no drive, so its stale-file removal fails and the trap ends the run.
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 1);
}

TEST_F(ConfigFile, StaleLaunchBatchesAreRemovedAlsoFromASharedDirectory) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    InstallGame("C:\\GAMES\\HERETIC", "HERETIC");
    tree.WriteFile("c/GAMES/DOOM/parms.bat", "@echo off\r\nDOOM\r\n");
    // Doom and Doom II share a directory, so the second removal finds the file already gone and
    // must not end the run. The file is written in lower case and looked for in both spellings,
    // since names on the host's disk may differ by case.
    WriteGames("C:\\GAMES\\DOOM", "C:\\GAMES\\DOOM", "C:\\GAMES\\HERETIC", "");
    const auto outcome = Run(Script().Key("x"));
    EXPECT_FALSE(outcome.ended) << outcome.message;
    EXPECT_TRUE(OnSelection());
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM/parms.bat"));
    EXPECT_FALSE(tree.Exists("c/GAMES/DOOM/PARMS.BAT"));
    EXPECT_FALSE(tree.Exists("c/GAMES/HERETIC/PARMS.BAT"));
}

TEST_F(ConfigFile, NoGameInstalledShowsAnEmptySelectionMenu) {
    WriteGames("", "", "", "");
    // Enter, Down and the click find no item to act on, and the menu stays.
    Run(Script().Key("x").Enter().Down().ClickCell(10, 5));
    EXPECT_TRUE(OnSelection());
    EXPECT_TRUE(harness::SpanIs(8, 6, 50, 176, 7, 0));
    // The first game would stand in row 10; the shadow of the empty box is there instead, and row
    // 11 is plain background again.
    EXPECT_TRUE(harness::SpanIs(10, 6, 28, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(11, 1, 80, 178, 7, 0));
    const auto outcome = Run(Script().Key("x").Esc().Key(" "));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(ActiveGame.kind.has_value());
}

}  // namespace
