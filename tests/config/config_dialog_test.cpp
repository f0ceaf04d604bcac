/*
 * Plays whole answer sequences into the configuration dialog and checks the pages on the screen
 * and the WARPDECK.CFG that results. A script that stops early leaves the program waiting at that
 * page, which is how a single page is examined; a complete one goes on through the saved message
 * to the load. The games are asked for in the order Doom, Doom II, Heretic, Hexen, and an empty
 * line means that a game is absent. Doom alone has a further question, about Ultimate Doom, before
 * its confirmation.
 */
#include "config/config_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/program.h"

namespace {

using harness::Script;

// Runs from a missing configuration file, so the dialog opens after the title screen.
class Dialog : public harness::ProgramTest {
  protected:
    // The file has to go before each run, because an earlier run in the same test may have saved
    // one, and a usable file would skip the dialog. The "x" passes the title screen.
    harness::RunOutcome RunDialog(const Script& answers) {
        std::filesystem::remove(startDir + "/WARPDECK.CFG");
        return Run(Script().Key("x").Then(answers));
    }
    std::string SavedFile() { return ReadStartFile("WARPDECK.CFG"); }
    // Builds the expected file, with CR LF after each line including the last. The order is the
    // version, the Ultimate answer, then a drive and a directory for each of the four games.
    static std::string File(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        return text;
    }
};

TEST_F(Dialog, SavesUpperCaseEntriesSplitIntoDriveAndDirectory) {
    // For Doom, "n" answers the Ultimate question and "y" confirms the page; the final blank
    // dismisses the saved message. The entries differ in their endings on purpose: a missing final
    // backslash is added, a typed one is not doubled, and both "d:\" and "e:" give an empty
    // directory.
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

TEST_F(Dialog, ShowsTheEntryBackCentredForConfirmation) {
    RunDialog(Script().Line("c:\\games\\doom").Key("n"));
    // The 13 characters of the entry put the line at column 22: 29 - 13 / 2 is 22.5, rounded to
    // the even 22.
    EXPECT_EQ(harness::Text(21, 22, 36), "DOOM.EXE is located at C:\\GAMES\\DOOM");
    EXPECT_EQ(harness::Fg(21, 22), 0);
    EXPECT_EQ(harness::Bg(21, 22), 7);
    EXPECT_EQ(harness::Text(16, 7, 66),
              "                 Is this information correct?  (Y/N)              ");
    // The shadow lies one row below the box and two columns to its right: columns 7 to 72 cast it
    // on 9 to 74.
    EXPECT_TRUE(harness::SpanIs(17, 9, 74, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(22, 9, 74, 176, 7, 0));
    EXPECT_EQ(harness::Text(20, 7, 10), std::string(10, static_cast<char>(178)));  // no notice
}

TEST_F(Dialog, SummaryColumnRoundsHalvesToEven) {
    const struct {
        int base, length, column;
    } cases[] = {
        {29, 11, 24}, {29, 12, 23}, {29, 13, 22},  // Doom, Doom II, Heretic
        {30, 11, 24}, {30, 12, 24}, {30, 13, 24},  // Hexen
        {29, 0, 29},  {29, 1, 28},  {29, 3, 28},  {29, 60, -1}, {29, 61, -2},
    };
    // The column is base - length / 2 with halves going to the even neighbour: 29 - 5.5 = 23.5
    // gives 24, while 29 - 6.5 = 22.5 gives 22. Long entries give columns off the screen, as 29 -
    // 30.5 = -1.5 gives -2.
    for (const auto& c : cases) {
        EXPECT_EQ(SummaryColumn(c.base, c.length), c.column) << c.base << " " << c.length;
    }
}

TEST_F(Dialog, TheHexenPageCentresOnItsOwnBase) {
    RunDialog(Script().Enter().Enter().Enter().Line("c:\\games\\hx"));
    // An entry of 11 characters on base 30 gives 24.5, hence column 24. Doom's base of 29 would
    // give 23.5, which also rounds to 24, so the table above is what tells the two bases apart.
    EXPECT_EQ(harness::Text(21, 24, 35), "HEXEN.EXE is located at C:\\GAMES\\HX");
    EXPECT_EQ(harness::Text(9, 3, 75),
              " Enter the DRIVE and directory that HEXEN.EXE is in. (i.e. c:\\games\\hexen) ");
}

TEST_F(Dialog, ALongEntryStaysOnTheScreen) {
    const std::string entry = "C:\\" + std::string(70, 'A');
    RunDialog(Script().Line(entry).Key("n"));
    // The whole line would take 23 + 73 = 96 characters on an 80-column screen. The end of the
    // entry is kept, and dots mark the cut at the left.
    EXPECT_EQ(harness::Row(21).substr(77), std::string(3, 'A'));
    EXPECT_EQ(harness::Text(21, 1, 3), "...");
}

TEST_F(Dialog, UltimateAnswersAndTheirNotice) {
    RunDialog(Script().Line("c:\\doom").Key("y"));
    EXPECT_EQ(harness::Text(20, 7, 66),
              "                      You have Ultimate Doom.                     ");
    EXPECT_TRUE(harness::SpanIs(21, 73, 74, 176, 7, 0));

    RunDialog(Script().Line("c:\\doom").Key("y").Key("y").Enter().Enter().Enter().Key(" "));
    // The version line is 30 characters and its CR LF, so the Ultimate line starts at offset 32.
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

TEST_F(Dialog, NRedrawsThePageWithAnEmptyBoxAndOtherKeysAreIgnored) {
    // The "n" answers the Ultimate question; "x" and the up arrow then reach the confirmation,
    // which must ignore them until "N" rejects the page.
    RunDialog(Script().Line("c:\\doom").Key("n").Key("x").Key(harness::key::kUp).Key("N"));
    EXPECT_TRUE(harness::SpanIs(9, 2, 77, ' ', 0, 7)) << harness::Dump();
    // Background characters here show that the rejected summary was wiped as well.
    EXPECT_EQ(harness::Text(21, 1, 10), std::string(10, static_cast<char>(178)));
    EXPECT_EQ(platform::Screen().row, 9);
    EXPECT_EQ(platform::Screen().column, 4);
}

TEST_F(Dialog, NoGamesScreenExitsOnEscAndStartsAgainOnAnyOtherKey) {
    RunDialog(Script().Enter().Enter().Enter().Enter());
    EXPECT_EQ(harness::Text(13, 11, 59),
              " You need Doom, Doom II, Heretic or Hexen to use Warpdeck. ");
    EXPECT_EQ(harness::Text(14, 11, 59),
              "    Press ESC to exit, or any other key to reconfigure.    ");
    EXPECT_TRUE(harness::SpanIs(15, 12, 71, 176, 7, 0));
    EXPECT_TRUE(harness::SpanIs(14, 70, 71, 176, 7, 0));

    RunDialog(Script().Enter().Enter().Enter().Enter().Key(harness::key::kDown));
    EXPECT_EQ(harness::Text(4, 4, 71),
              "Enter the DRIVE and directory that DOOM.EXE is in. (i.e. c:\\games\\doom)");
    EXPECT_EQ(harness::Text(9, 4, 5), "     ");  // nothing of the key was typed

    // Leaving from this screen is a normal end with status 0, and no file is written for a
    // configuration without games.
    const auto outcome = RunDialog(Script().Enter().Enter().Enter().Enter().Esc().Key(" "));
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(StartFileExists("WARPDECK.CFG"));
}

TEST_F(Dialog, TheSavedMessageLeadsToTheLoadAndTheSelectionMenu) {
    // The load that follows the save works in the directories of the games, so they have to exist.
    // Two games are needed for the selection menu, since a single one is taken without asking.
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    InstallGame("C:\\GAMES\\HERETIC", "HERETIC");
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
    // The added key goes to a copy of the script, so this run repeats the same answers and then
    // passes the saved message.
    RunDialog(Script(answers).Key(" "));
    EXPECT_EQ(harness::Text(10, 4, 24), "Doom                    ");
    EXPECT_EQ(harness::Text(11, 4, 24), "Heretic                 ");
}

// A WARPDECK.CFG kept elsewhere through a link (a dotfile repository) stays a link: an
// empty or dangling one leads to the dialog, and the save writes through it.
TEST_F(Dialog, AConfigurationFileThatIsALinkStaysOneAndIsSavedThroughIt) {
    const std::string link = startDir + "/WARPDECK.CFG";
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling ? "dangling" : "empty");
        // Removing a link leaves its target alone, so the target is removed separately; otherwise
        // the file saved in the first round would still be there in the second.
        std::filesystem::remove(link);
        std::filesystem::remove(tree.Host("dotfiles/warpdeck.cfg"));
        tree.MakeDir("dotfiles");
        if (!dangling) tree.WriteFile("dotfiles/warpdeck.cfg", "");
        std::filesystem::create_symlink(tree.Host("dotfiles/warpdeck.cfg"), link);
        // RunDialog would delete the link before starting, so the script is run directly.
        Run(Script()
                .Key("x")
                .Line("c:\\games\\doom")
                .Key("n")
                .Key("y")
                .Enter()
                .Enter()
                .Enter()
                .Key(" "));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(tree.ReadFile("dotfiles/warpdeck.cfg"),
                  File({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\", "",
                        "", "", "", "", ""}));
    }
}

}  // namespace
