/*
 * Feeds scripted keys to the whole program and checks the configuration dialog by the screen it
 * leaves, the file it saves and the way the run ended. Many scripts stop in the middle of the
 * dialog, which leaves the page under test on the screen to be read. RunDialog starts without a
 * configuration file; the tests that need an earlier file or a link prepare it and call Run
 * themselves. The summary's column and the reading of a path are also checked directly, through
 * SummaryColumn and ReadDialogEntry, with tables of cases.
 */
#include "config/config_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "config/dialog_entry.h"
#include "harness/program.h"
#include "platform/dos/text.h"

namespace {

using harness::Script;

// Runs from a missing configuration file, so the dialog opens after the title screen.
class Dialog : public harness::ProgramTest {
  protected:
    // The file is removed on every call because an earlier run in the same test may have saved
    // one, and a usable file would skip the dialog. The "x" only leaves the title screen, so the
    // answers start at the first page.
    harness::RunOutcome RunDialog(const Script& answers) {
        std::filesystem::remove(startDir + "/WARPDECK.CFG");
        return Run(Script().Key("x").Then(answers));
    }
    std::string SavedFile() { return ReadStartFile("WARPDECK.CFG"); }
    // Every line ends in CR LF, the last one too, so a comparison with SavedFile covers the file
    // byte for byte.
    static std::string File(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        return text;
    }
};

TEST_F(Dialog, SavesUpperCaseEntriesSplitIntoDriveAndDirectory) {
    RunDialog(Script()
                  .Line("c:\\games\\doom")
                  .Key("n")
                  .Key("y")
                  .Line("C:\\GAMES\\DOOM2\\")
                  .Key("Y")
                  .Line("d:\\")
                  .Key("y")
                  .Line("e:")
                  .Key("y")
                  .Key(" "));
    EXPECT_EQ(SavedFile(), File({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                 "GAMES\\DOOM\\", "C", "GAMES\\DOOM2\\", "D", "", "E", ""}));
    // The saved message, then the load, which finds drives D and E not ready.
}

// The script ends before the confirmation is answered, so the question and the summary are still
// on the screen. The path has 13 characters, which puts the summary at column 22, as SummaryColumn
// gives for base 29.
TEST_F(Dialog, ShowsTheEntryBackCentredForConfirmation) {
    RunDialog(Script().Line("c:\\games\\doom").Key("n"));
    EXPECT_EQ(harness::Text(21, 22, 36), "DOOM.EXE is located at C:\\GAMES\\DOOM");
    EXPECT_EQ(harness::Fg(21, 22), 0);
    EXPECT_EQ(harness::Bg(21, 22), 7);
    EXPECT_EQ(harness::Text(16, 7, 66),
              "                 Is this information correct?  (Y/N)              ");
    // The question box is 66 wide from column 7, so it covers columns 7 to 72. Its shadow lies one
    // row lower and two columns to the right, at 9 to 74.
    EXPECT_TRUE(harness::SpanIs(17, 9, 74, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(22, 9, 74, 176, 7, 0));
    EXPECT_EQ(harness::Text(20, 7, 10), std::string(10, static_cast<char>(178)));  // no notice
}

// The column is the base less half the path's length, and a half goes to the even neighbour. For
// 29 and 11 that is 23.5, so 24; for 29 and 13 it is 22.5, so 22. Plain rounding up or down would
// fail one of the two. Long paths give columns below 1, which the function returns as they are.
TEST_F(Dialog, SummaryColumnRoundsHalvesToEven) {
    const struct {
        int base, length, column;
    } cases[] = {
        {29, 11, 24}, {29, 12, 23}, {29, 13, 22},  // Doom, Doom II, Heretic
        {30, 11, 24}, {30, 12, 24}, {30, 13, 24},  // Hexen
        {29, 0, 29},  {29, 1, 28},  {29, 3, 28},  {29, 60, -1}, {29, 61, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryColumn(c.base, c.length), c.column) << c.base << " " << c.length;
    }
}

// The three Enters pass over the other games with empty entries. The path has 11 characters, so
// base 30 gives 24.5 and column 24. Base 29 would give 24 as well; the pair that tells the bases
// apart is length 12 in the table above.
TEST_F(Dialog, TheHexenPageCentresOnItsOwnBase) {
    RunDialog(Script().Enter().Enter().Enter().Line("c:\\games\\hx"));
    EXPECT_EQ(harness::Text(21, 24, 35), "HEXEN.EXE is located at C:\\GAMES\\HX");
    EXPECT_EQ(harness::Text(9, 3, 75),
              " Enter the DRIVE and directory that HEXEN.EXE is in. (i.e. c:\\games\\hexen) ");
}

// The entry has 73 characters and the text before it 23, together 96 on a row of 80. The row keeps
// the end of the path and marks the cut at its left edge with three dots.
TEST_F(Dialog, ALongEntryStaysOnTheScreen) {
    const std::string entry = "C:\\" + std::string(70, 'A');
    RunDialog(Script().Line(entry).Key("n"));
    EXPECT_EQ(harness::Row(21).substr(77), std::string(3, 'A'));
    EXPECT_EQ(harness::Text(21, 1, 3), "...");
}

TEST_F(Dialog, UltimateAnswersAndTheirNotice) {
    RunDialog(Script().Line("c:\\doom").Key("y"));
    EXPECT_EQ(harness::Text(20, 7, 66),
              "                      You have Ultimate Doom.                     ");
    // These two cells are the shadow to the right of the notice box, which ends at column 72.
    EXPECT_TRUE(harness::SpanIs(21, 73, 74, 176, 7, 0));

    RunDialog(Script().Line("c:\\doom").Key("y").Key("y").Enter().Enter().Enter().Key(" "));
    // The version line has 30 characters and its CR LF two more, so the Ultimate line begins at
    // offset 32.
    EXPECT_EQ(SavedFile().substr(32, 10), "ULTIMATE\r\n");
    // Enter at the Ultimate question counts as no.
    RunDialog(Script().Line("c:\\doom").Enter().Key("y").Enter().Enter().Enter().Key(" "));
    EXPECT_EQ(SavedFile().substr(32, 12), "NOULTIMATE\r\n");
    // Yes, then N, then no Doom at all: the answer stands.
    RunDialog(Script()
                  .Line("c:\\doom")
                  .Key("Y")
                  .Key("n")
                  .Enter()
                  .Line("c:\\d2")
                  .Key("y")
                  .Enter()
                  .Enter()
                  .Key(" "));
    EXPECT_EQ(SavedFile(), File({"VERSION 3.7 CONFIGURATION FILE", "ULTIMATE", "", "", "C", "D2\\",
                                 "", "", "", ""}));
}

// The first "n" answers the Ultimate question. At the confirmation "x" and the up arrow do
// nothing, and "N" then rejects the entry.
TEST_F(Dialog, NRedrawsThePageWithAnEmptyBoxAndOtherKeysAreIgnored) {
    RunDialog(Script().Line("c:\\doom").Key("n").Key("x").Key(harness::key::kUp).Key("N"));
    EXPECT_TRUE(harness::SpanIs(9, 2, 77, ' ', 0, 7)) << harness::Dump();
    EXPECT_EQ(harness::Text(21, 1, 10), std::string(10, static_cast<char>(178)));
    // The cursor is back at the first column of the entry, so typing starts afresh.
    EXPECT_EQ(platform::Screen().row, 9);
    EXPECT_EQ(platform::Screen().column, 4);
}

// Four empty entries leave no game to run, which leads to this screen instead of the saved
// message. Nothing has been written by then, so leaving with Esc must not create the file.
TEST_F(Dialog, NoGamesScreenExitsOnEscAndStartsAgainOnAnyOtherKey) {
    RunDialog(Script().Enter().Enter().Enter().Enter());
    EXPECT_EQ(harness::Text(13, 11, 59),
              " You need Doom, Doom II, Heretic or Hexen to use Warpdeck. ");
    EXPECT_EQ(harness::Text(14, 11, 59),
              "    Press ESC to exit, or any other key to reconfigure.    ");
    // The box covers columns 11 to 69. Its lower shadow starts at column 12, one to the right of
    // the box and not two as under the question box.
    EXPECT_TRUE(harness::SpanIs(15, 12, 71, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(14, 70, 71, 176, 7, 0));

    // An arrow key counts as any other key here. It must be consumed whole, or part of it would
    // turn up in the entry box of the first page.
    RunDialog(Script().Enter().Enter().Enter().Enter().Key(harness::key::kDown));
    EXPECT_EQ(harness::Text(4, 4, 71),
              "Enter the DRIVE and directory that DOOM.EXE is in. (i.e. c:\\games\\doom)");
    EXPECT_EQ(harness::Text(9, 4, 5), "     ");  // nothing of the key was typed

    // The script holds one more key after Esc, and the run is expected to end with status 0.
    const auto outcome = RunDialog(Script().Enter().Enter().Enter().Enter().Esc().Key(" "));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(StartFileExists("WARPDECK.CFG"));
}

TEST_F(Dialog, TheSavedMessageLeadsToTheLoadAndTheSelectionMenu) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    InstallGame("C:\\GAMES\\HERETIC", "HERETIC");
    // Stops at the saved message, before the key that starts the load. The games are installed on
    // the disk because that load goes on to use the paths just saved.
    const Script answers = Script()
                               .Line("c:\\games\\doom")
                               .Key("n")
                               .Key("y")
                               .Enter()
                               .Line("c:\\games\\heretic")
                               .Key("y")
                               .Enter();
    RunDialog(answers);
    EXPECT_EQ(harness::Text(5, 1, 78),
              "The configuration has been saved. To reconfigure, press C at the title screen.");
    EXPECT_EQ(harness::Text(9, 6, 66),
              "                  Press any key to run Warpdeck.                  ");
    EXPECT_TRUE(harness::SpanIs(7, 3, 80, 176, 7, 0));
    // The answers are const, so the last key is added to a copy. RunDialog removes the file that
    // the run before has saved, and the same answers meet the same pages again.
    RunDialog(Script(answers).Key(" "));
    EXPECT_EQ(harness::Text(10, 4, 24), "Doom                    ");
    // Games without a path take no row: Heretic follows Doom directly.
    EXPECT_EQ(harness::Text(11, 4, 24), "Heretic                 ");
}

// WARPDECK.CFG as a link is written through only to another Warpdeck configuration (one
// kept in a dotfile repository), which stays linked. A link to a file of the user's, to
// an empty file or to nothing is replaced by the saved file; what it led to is left as it
// was, also while the dialog asks.
TEST_F(Dialog, AConfigurationLinkIsWrittenThroughOnlyToAConfiguration) {
    const std::string link = startDir + "/WARPDECK.CFG";
    const std::string target = tree.Host("elsewhere/warpdeck.cfg");
    // Both texts are complete configurations that differ only in Doom's directory, so a match with
    // the second proves that the file was rewritten.
    const std::string old = File({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                  "GAMES\\DOOM2\\", "", "", "", "", "", ""});
    const std::string saved = File({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                    "GAMES\\DOOM\\", "", "", "", "", "", ""});
    const struct {
        const char* name;
        std::optional<std::string> behind;  // what the link leads to; none: nothing
        // A usable configuration would load without a dialog, so that case needs "c" to open it;
        // with the others any key leads there.
        const char* key;                    // at the title
        bool through;
    } cases[] = {
        {"a configuration", old, "c", true},
        {"a file of the user's", std::string(1900, 'n') + "\n", "x", false},
        {"a file that begins as a configuration's second line", "NOULTIMATE\r\n", "x", false},
        {"an empty file", "", "x", false},
        {"nothing", std::nullopt, "x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(tree.Host("elsewhere"));
        // Removes the link itself or the plain file that replaced it in the case before, since
        // create_symlink fails on an existing name. It does not need its target to exist, which
        // the last case relies on.
        std::filesystem::remove(link);
        tree.MakeDir("elsewhere");
        if (c.behind) tree.WriteFile("elsewhere/warpdeck.cfg", *c.behind);
        std::filesystem::create_symlink(target, link);
        // Checks that the target is untouched, or still absent. It is skipped for the
        // configuration, which the save is meant to change.
        const auto left = [&] {
            if (c.through) return;
            EXPECT_EQ(std::filesystem::exists(target), c.behind.has_value());
            if (c.behind) {
                EXPECT_EQ(tree.ReadFile("elsewhere/warpdeck.cfg"), *c.behind);
            }
        };

        // This run stops at the open dialog, to show that nothing is replaced before the answers
        // are saved. The second run starts from the same state and goes through to the save.
        Run(Script().Key(c.key));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        left();
        Run(Script()
                .Key(c.key)
                .Line("c:\\games\\doom")
                .Key("n")
                .Key("y")
                .Enter()
                .Enter()
                .Enter()
                .Key(" "));
        EXPECT_EQ(std::filesystem::is_symlink(link), c.through);
        // A link written through is checked at its target, a replaced one at the start directory,
        // where a plain file now stands.
        EXPECT_EQ(c.through ? tree.ReadFile("elsewhere/warpdeck.cfg") : SavedFile(), saved);
        left();
    }
}

// A path is read as DOS reads one and stored as the summary shows it, or refused with the
// reason; letters come upper-cased from the dialog's line.
TEST_F(Dialog, AnEntryIsReadAsADosPath) {
    StartHost();
    const std::string fromRoot = "A path begins at the drive's root: did you mean ";
    const std::string colon = "A colon stands only after the drive letter, as in C:\\GAMES\\DOOM.";
    const std::string characters = "A DOS path holds no * ? \" < > | and no control characters.";
    const std::string blank = "A name in a DOS path does not end in a blank.";
    // Blanks around the whole entry are dropped, but a name inside the path that ends in one is
    // refused. Slashes count as backslashes, repeated ones as one, and ".." at the root stays
    // there. A refused entry leaves drive and directory empty.
    const struct {
        const char* typed;
        std::string shown;  // or the reason
        std::string drive;
        std::string directory;
    } cases[] = {
        {"c:\\games\\doom", "C:\\GAMES\\DOOM", "C", "GAMES\\DOOM\\"},
        {"C:\\GAMES\\DOOM\\", "C:\\GAMES\\DOOM", "C", "GAMES\\DOOM\\"},
        {"c:/games/doom  ", "C:\\GAMES\\DOOM", "C", "GAMES\\DOOM\\"},
        {" \tD:\\GAMES\\\\DOOM2//", "D:\\GAMES\\DOOM2", "D", "GAMES\\DOOM2\\"},
        {"C:\\GAMES\\.\\OLD\\..\\DOOM", "C:\\GAMES\\DOOM", "C", "GAMES\\DOOM\\"},
        {"C:\\..\\DOOM", "C:\\DOOM", "C", "DOOM\\"},
        {"C:\\MY GAMES\\DOOM", "C:\\MY GAMES\\DOOM", "C", "MY GAMES\\DOOM\\"},
        {"\\GAMES\\DOOM", "C:\\GAMES\\DOOM", "C", "GAMES\\DOOM\\"},
        {"C:\\", "C:\\", "C", ""},
        {"e:", "E:\\", "E", ""},
        {"e", "E:\\", "E", ""},
        {"C:GAMES\\DOOM", fromRoot + "C:\\GAMES\\DOOM?", "", ""},
        {"GAMES\\DOOM", fromRoot + "C:\\GAMES\\DOOM?", "", ""},
        {"..\\DOOM", fromRoot + "C:\\DOOM?", "", ""},
        {"1:\\DOOM", colon, "", ""},
        {"C:\\GAMES:DOOM", colon, "", ""},
        {":", colon, "", ""},
        {"C:\\GAMES\\DOOM?", characters, "", ""},
        {"C:\\GAMES\\<DOOM>", characters, "", ""},
        {"C:\\GAMES\\DOOM\x01", characters, "", ""},
        // Typed again, the summary's path would name another directory.
        {"C:\\GAMES \\DOOM", blank, "", ""},
        {"C:\\GAMES\\ \\", blank, "", ""},
        {"// ///////", blank, "", ""},
    };
    for (const auto& c : cases) {
        const DialogEntry entry = ReadDialogEntry(platform::UpperCase(c.typed));
        // The one column holds either outcome, so a path wrongly refused or wrongly taken fails
        // here with the other text in the message.
        EXPECT_EQ(entry.refusal.empty() ? entry.shown : entry.refusal, c.shown) << c.typed;
        EXPECT_EQ(entry.drive, c.drive) << c.typed;
        EXPECT_EQ(entry.directory, c.directory) << c.typed;
    }
}

// A refused entry shows its reason where the summary stands and asks again; the path it
// then confirms is the one it stores.
TEST_F(Dialog, ARefusedEntryIsAskedAgainAndTheStoredPathConfirmed) {
    RunDialog(Script().Line("C:GAMES\\DOOM"));
    EXPECT_EQ(harness::Text(16, 7, 66),
              "                 Press any key to type it again.                  ");
    // find counts from 0, so 9 is column 10. The reason has 62 characters, which leaves 9 cells
    // free on each side of the 80.
    EXPECT_EQ(harness::Row(21).find("A path begins at the drive's root: did you mean "
                                    "C:\\GAMES\\DOOM?"),
              9u)
        << harness::Dump();
    EXPECT_EQ(harness::Text(13, 7, 10), std::string(10, static_cast<char>(178)));  // no question

    // The first "n" only dismisses the refusal. The second answers the Ultimate question for the
    // entry typed afterwards.
    RunDialog(Script().Line("C:GAMES\\DOOM").Key("n").Line("c:/games/doom  ").Key("n"));
    EXPECT_EQ(harness::Text(21, 22, 36), "DOOM.EXE is located at C:\\GAMES\\DOOM")
        << harness::Dump();
    // The line of three blanks on the Doom II page counts as no entry, like Enter alone, and is
    // not refused.
    RunDialog(Script()
                  .Line("C:GAMES\\DOOM")
                  .Key(" ")
                  .Line("c:/games/doom  ")
                  .Key("n")
                  .Key("y")
                  .Line("   ")
                  .Enter()
                  .Enter()
                  .Key(" "));
    EXPECT_EQ(SavedFile(), File({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C",
                                 "GAMES\\DOOM\\", "", "", "", "", "", ""}));
}

// C at the title keeps what the file holds on offer: each page names its game's path and
// F3 types it; the first page names warpdeck --setup.
TEST_F(Dialog, TheDialogOffersWhatTheFileHeldAndNamesSetup) {
    const std::string setupLine =
        "Ctrl+C leaves WARPDECK.CFG as it was. warpdeck --setup sets up installed games.";
    WriteGames("C:\\GAMES\\DOOM", "", "C:\\GAMES\\HERETIC", "");
    // Run is used here because RunDialog would delete the file that makes the offers.
    Run(Script().Key("c"));
    EXPECT_EQ(harness::Text(7, 4, 52), "WARPDECK.CFG has C:\\GAMES\\DOOM; press F3 to type it.")
        << harness::Dump();
    // The text has 79 characters; padding it to 80 checks the row to its last cell.
    EXPECT_EQ(harness::Text(24, 1, 80), platform::PadRight(setupLine, 80));
    EXPECT_EQ(harness::Fg(24, 1), 7);
    EXPECT_EQ(harness::Bg(24, 1), 0);

    Run(Script().Key("c").Enter());  // Doom II: nothing on offer, no --setup line
    // The offer stands in row 12 on the later pages and in row 7 on the first.
    EXPECT_EQ(harness::Text(12, 1, 80), std::string(80, static_cast<char>(178)));
    EXPECT_EQ(harness::Text(24, 1, 80), std::string(80, ' '));
    Run(Script().Key("c").Enter().Enter());
    EXPECT_EQ(harness::Text(12, 4, 55),
              "WARPDECK.CFG has C:\\GAMES\\HERETIC; press F3 to type it.");

    // F3 types what the template holds past the typed characters, as on DOS.
    Run(Script().Key("c").Type("c:\\").Key(harness::key::kF3).Enter().Key("n"));
    EXPECT_EQ(harness::Text(21, 22, 36), "DOOM.EXE is located at C:\\GAMES\\DOOM");
    // Doom is passed over with Enter although the file held a path for it, and its lines are saved
    // empty: an offer counts only when it is typed.
    Run(Script()
            .Key("c")
            .Enter()
            .Enter()
            .Key(harness::key::kF3)
            .Enter()
            .Key("y")
            .Key("d")
            .Enter()
            .Key("y")
            .Key(" "));
    EXPECT_EQ(SavedFile(), File({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "", "", "", "",
                                 "C", "GAMES\\HERETIC\\", "D", ""}));

    // A file of another version offers nothing.
    WriteConfig({"VERSION 3.6 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\", "", "", "",
                 "", "", ""});
    Run(Script().Key("c"));
    EXPECT_EQ(harness::Text(7, 1, 80), std::string(80, static_cast<char>(178)));
}

}  // namespace
