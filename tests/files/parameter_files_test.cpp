// Writing the current choices into a parameter file, choosing one to pass to the game, and
// the page that shows the one in use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "files/all_files.h"
#include "files/create_parameter_file_screen.h"
#include "files/game_fixture.h"
#include "files/parameter_file_viewer.h"
#include "files/read_parameter_file_screen.h"
#include "harness/measure.h"
#include "platform/terminal/script_host.h"
#include "ui/screen_kit.h"

namespace {

using harness::Script;

const std::string kReadLine2 = "      to load (/D to search for *.PAR, or ENTER to exit)....      ";
const std::string kCreateLine2 =
    "    to create (.PAR extension recommended), or ENTER to exit...   ";

class ParameterFiles : public files_test::GameTest {
  protected:
    void SetUp() override { UseGame(GameKind::DoomII); }

    ScreenId Create(const Script& script) {
        StartHost(script);
        return CreateParameterFileScreen();
    }
    ScreenId Read(const Script& script) {
        StartHost(script);
        return ReadParameterFileScreen();
    }
    bool MessageShows(const char* text) const { return harness::Text(15, 32, 19) == text; }
};

TEST_F(ParameterFiles, CreateWritesTheBuiltLineAndConfirmsIt) {
    LaunchSettings.warpLevel = "07";
    EXPECT_EQ(Create(Script().Line("setup").Key("x")), ScreenId::OtherOptions);
    const std::string line = " -DEVPARM -WARP 07 -SKILL 3";
    EXPECT_EQ(tree.ReadFile(gameDir + "SETUP.PAR"), line + "\r\n");  // as DOS stores the name
    EXPECT_EQ(ParameterString, line);

    // Written again under the same name, only the newer line is left.
    LaunchSettings.fast = 1;
    StartHost(Script().Line("Setup.par"));
    EXPECT_THROW(CreateParameterFileScreen(), platform::ScriptEnded);  // waits on the page
    const std::string newer = " -DEVPARM -WARP 07 -FAST -SKILL 3";
    EXPECT_EQ(tree.ReadFile(gameDir + "SETUP.PAR"), newer + "\r\n");  // the file on the disk
    EXPECT_FALSE(tree.Exists(gameDir + "Setup.par"));                 // no second file beside it
    EXPECT_EQ(harness::Row(1).substr(0, 58),
              "The file SETUP.PAR had been created with these parameters:");
    EXPECT_EQ(harness::Row(2).substr(0, newer.size() + 1), newer + " ");
    EXPECT_TRUE(harness::SpanIs(3, 1, 80, ' ', 0, 7));
    EXPECT_EQ(harness::Text(4, 1, 15), "Press a key... ");
    EXPECT_TRUE(harness::SpanIs(25, 1, 80, ' ', 0, 7));  // the whole screen is grey
    // Creating chooses nothing.
    EXPECT_EQ(LaunchSettings.useParameterFile, 0);
    EXPECT_EQ(LaunchSettings.parameterFile, "");
}

TEST_F(ParameterFiles, CreatePromptAndEnterWritingNothing) {
    const auto before = files_test::AllFiles(tree.path());
    StartHost(Script());
    EXPECT_THROW(CreateParameterFileScreen(), platform::ScriptEnded);
    EXPECT_EQ(harness::Text(4, 7, 66),
              "Please enter the filename of the alternate parameter file you wish");
    EXPECT_EQ(harness::Text(5, 7, 66), kCreateLine2);
    EXPECT_TRUE(harness::SpanIs(6, 8, 74, kShadowChar, 7, 0));
    EXPECT_TRUE(harness::SpanIs(11, 3, 79, kShadowChar, 7, 0));
    EXPECT_EQ(platform::Screen().row, 9);
    EXPECT_EQ(platform::Screen().column, 3);

    EXPECT_EQ(Create(Script().Enter()), ScreenId::OtherOptions);
    EXPECT_EQ(files_test::AllFiles(tree.path()), before);
}

// Names too long, in a missing folder, or that name the directory itself: the box, the
// prompt again, and nothing on the disk changed.
TEST_F(ParameterFiles, CreateRefusesWhatCannotBeWrittenAndLeavesNothing) {
    tree.MakeDir(gameDir + "SUB");
    for (const char* typed : {"abcdefghi", "abcdefghi.par", "nosuch\\x.par", "sub\\.", "."}) {
        const auto before = files_test::AllFiles(tree.path());
        EXPECT_EQ(Create(Script().Line(typed).Key(" ")), ScreenId::CreateParameterFileScreen)
            << typed;
        EXPECT_EQ(files_test::AllFiles(tree.path()), before) << typed;
    }
    // The box stands over the prompt until its key.
    StartHost(Script().Line("nosuch\\x"));
    EXPECT_THROW(CreateParameterFileScreen(), platform::ScriptEnded);
    EXPECT_TRUE(MessageShows(" Invalid filename. ")) << harness::Dump();
    EXPECT_EQ(harness::Text(5, 7, 66), kCreateLine2);
}

// A name that leads out of the game's directory is no name of a parameter file: at the
// create prompt nothing is written anywhere, at the read prompt nothing is chosen.
TEST_F(ParameterFiles, ANameLeadingOutOfTheGameDirectoryIsInvalid) {
    tree.MakeDir(gameDir + "SUB");
    tree.WriteFile("c/GAMES/EVIL.PAR", " -EVIL\r\n");
    const auto before = files_test::AllFiles(tree.path());
    for (const char* typed : {"..\\evil.par", "..\\..\\e.par", "sub\\..\\..\\x", "../evil"}) {
        StartHost(Script().Line(typed));
        EXPECT_THROW(CreateParameterFileScreen(), platform::ScriptEnded) << typed;
        EXPECT_TRUE(MessageShows(" Invalid filename. ")) << typed << harness::Dump();
        EXPECT_EQ(files_test::AllFiles(tree.path()), before) << typed;
    }
    StartHost(Script().Line("..\\evil"));
    EXPECT_THROW(ReadParameterFileScreen(), platform::ScriptEnded);
    EXPECT_TRUE(MessageShows(" Invalid filename. ")) << harness::Dump();
    EXPECT_EQ(LaunchSettings.useParameterFile, 0);
    EXPECT_EQ(LaunchSettings.parameterFile, "");
}

// A name that stands for no file: a pipe (opened to write, it would wait for a reader for
// ever), a link to one, devices, a directory. The box and the prompt again; each stays.
TEST_F(ParameterFiles, CreateRefusesANameThatIsNoFileAndLeavesWhatIsThere) {
    ASSERT_EQ(mkfifo(tree.Host(gameDir + "PIPE.PAR").c_str(), 0600), 0);
    ASSERT_EQ(symlink("PIPE.PAR", tree.Host(gameDir + "TOPIPE.PAR").c_str()), 0);
    ASSERT_EQ(symlink("/dev/full", tree.Host(gameDir + "FULL.PAR").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host(gameDir + "ZERO.PAR").c_str()), 0);
    tree.MakeDir(gameDir + "DIR.PAR");
    const auto before = files_test::AllFiles(tree.path());
    for (const char* typed : {"pipe", "topipe", "full", "zero", "dir"}) {
        StartHost(Script().Line(typed));
        EXPECT_THROW(CreateParameterFileScreen(), platform::ScriptEnded) << typed;
        EXPECT_TRUE(MessageShows(" Invalid filename. ")) << typed << harness::Dump();
        EXPECT_EQ(files_test::AllFiles(tree.path()), before) << typed;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(tree.Host(gameDir + "PIPE.PAR")));
}

// A .PAR that is a link (to a file kept elsewhere) stays a link: the file it leads to gets
// the new line, and one it leads to that is not there yet is made.
TEST_F(ParameterFiles, CreateWritesThroughALinkWhichStaysOne) {
    tree.WriteFile("c/KEPT/setup.par", " -OLD\r\n");
    ASSERT_EQ(symlink("../../KEPT/setup.par", tree.Host(gameDir + "SETUP.PAR").c_str()), 0);
    ASSERT_EQ(symlink("../../KEPT/new.par", tree.Host(gameDir + "NEW.PAR").c_str()), 0);
    for (const char* typed : {"setup", "new"}) {
        EXPECT_EQ(Create(Script().Line(typed).Key("x")), ScreenId::OtherOptions) << typed;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host(gameDir + "SETUP.PAR")));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host(gameDir + "NEW.PAR")));
    EXPECT_EQ(tree.ReadFile("c/KEPT/setup.par"), ParameterString + "\r\n");
    EXPECT_EQ(tree.ReadFile("c/KEPT/new.par"), ParameterString + "\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Host("c/KEPT")),
                            std::filesystem::directory_iterator()),
              2);  // no temporary file left beside them
}

// A disk too full for the new file: the old one keeps its line, no temporary file is left,
// and the run ends in the trap with the reason, where " Invalid filename. " would send the
// user looking for a fault in the name.
TEST_F(ParameterFiles, ADiskTooFullForTheNewFileKeepsTheOldOneAndEndsInTheTrap) {
    const harness::ScopedTmpfs small(tree.Host(gameDir), "size=4k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.why();
    const std::string old = " -DEVPARM -WARP 03\r\n" + std::string(4000, ' ');
    WriteGameFile("OLD.PAR", old);  // the disk's one page
    for (const char* typed : {"old", "new"}) {
        SCOPED_TRACE(typed);
        const harness::RunOutcome outcome =
            RunFrom(ScreenId::CreateParameterFileScreen, Script().Line(typed).Key("x"));
        ASSERT_TRUE(outcome.ended) << harness::Dump();
        EXPECT_EQ(outcome.status, 1);
        const std::string name = typed == std::string("old") ? "OLD.PAR" : "NEW.PAR";
        EXPECT_EQ(outcome.message, "warpdeck: write C:\\GAMES\\DOOM2\\" + name + " (" +
                                       tree.Host(gameDir + name) + "): disk full");
        EXPECT_EQ(tree.ReadFile(gameDir + "OLD.PAR"), old);
        EXPECT_EQ(GameDirNames(), std::vector<std::string>{"OLD.PAR"});
    }
}

TEST_F(ParameterFiles, ReadChoosesAFileThatThePanelNamesAndTheGameIsPassed) {
    WriteGameFile("MYPARMS.PAR", " -DEVPARM -WARP 03 -SKILL 4\r\n");
    PwadList[1] = "A.WAD";
    LaunchSettings.warpLevel = "07";
    EXPECT_EQ(Read(Script().Line("myparms")), ScreenId::OtherOptions);
    EXPECT_EQ(LaunchSettings.parameterFile, "MYPARMS.PAR");
    EXPECT_EQ(LaunchSettings.useParameterFile, 1);
    EXPECT_EQ(harness::Text(4, 7, 66),
              "Please enter the filename of the alternate parameter file you wish");
    EXPECT_EQ(harness::Text(5, 7, 66), kReadLine2);
    EXPECT_EQ(harness::Text(9, 3, 7), "myparms");

    RunFrom(ScreenId::MainMenu, Script());
    EXPECT_EQ(harness::Text(7, 37, 19), "Reading MYPARMS.PAR");
    EXPECT_EQ(harness::Fg(7, 37), 15);
    RunFrom(ScreenId::MainMenu, Script().Enter());
    const auto game = Game(ActiveGame.exeName);
    ASSERT_TRUE(game.ran) << harness::Dump();
    // The file's words in its place; its skill gives way to the menus'.
    EXPECT_EQ(game.args, (std::vector<std::string>{"-DEVPARM", "-WARP", "03", "-SKILL", "3"}));
    EXPECT_EQ(game.stdinText, "ECHO is off.\r\n");  // the PWAD still asks for the echo
}

TEST_F(ParameterFiles, ReadAgainStopsUsingTheFileWithoutAPrompt) {
    LaunchSettings.useParameterFile = 1;
    LaunchSettings.parameterFile = "MY.PAR";
    StartHost(Script());
    const auto screen = platform::Screen().cells;
    EXPECT_EQ(ReadParameterFileScreen(), ScreenId::OtherOptions);
    EXPECT_EQ(LaunchSettings.useParameterFile, 0);
    EXPECT_EQ(LaunchSettings.parameterFile, "");
    EXPECT_TRUE(platform::Screen().cells == screen);
}

TEST_F(ParameterFiles, ReadReportsMissingAndEmptyFilesAndCreatesNothing) {
    WriteGameFile("EMPTY.PAR", "");
    // What is no file is none to read: it is never opened, so never waited on.
    ASSERT_EQ(mkfifo(tree.Host(gameDir + "PIPE.PAR").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host(gameDir + "ZERO.PAR").c_str()), 0);
    for (const char* typed : {"absent", "empty", "nosuch\\x.par", "pipe", "zero"}) {
        const auto before = files_test::AllFiles(tree.path());
        EXPECT_EQ(Read(Script().Line(typed).Key(" ")), ScreenId::ReadParameterFileScreen) << typed;
        EXPECT_EQ(LaunchSettings.useParameterFile, 0) << typed;
        EXPECT_EQ(files_test::AllFiles(tree.path()), before) << typed;
    }
    StartHost(Script().Line("absent"));
    EXPECT_THROW(ReadParameterFileScreen(), platform::ScriptEnded);
    EXPECT_TRUE(MessageShows(" Cannot find file. "));
    EXPECT_EQ(Read(Script().Enter()), ScreenId::OtherOptions);
}

// ABCDEFGHI fails the rule for names without "."; the prompt is back after the box's key.
// ABCDEFGHIJKLM.PAR fails the rule for dotted names and needs one key more, which is left
// to be typed into the prompt that follows; a click does not end that wait.
TEST_F(ParameterFiles, ALongDottedNameNeedsOneMoreKeyWhichTheNextPromptReceives) {
    EXPECT_EQ(Read(Script().Line("ABCDEFGHI").Key(" ")), ScreenId::ReadParameterFileScreen);
    RunFrom(ScreenId::ReadParameterFileScreen, Script().Line("ABCDEFGHI").Key(" "));
    EXPECT_FALSE(MessageShows(" Invalid filename. "));
    EXPECT_EQ(harness::Text(5, 7, 66), kReadLine2);

    RunFrom(ScreenId::ReadParameterFileScreen,
            Script().Line("ABCDEFGHIJKLM.PAR").Key(" ").Click(300, 120));
    EXPECT_TRUE(MessageShows(" Invalid filename. "));

    WriteGameFile("MYPARMS.PAR", " -DEVPARM -SKILL 2\r\n");
    RunFrom(ScreenId::ReadParameterFileScreen,
            Script().Line("ABCDEFGHIJKLM.PAR").Key(" ").Type("m").Line("yparms"));
    EXPECT_EQ(LaunchSettings.parameterFile, "MYPARMS.PAR");
    EXPECT_EQ(LaunchSettings.useParameterFile, 1);
}

TEST_F(ParameterFiles, SlashDListsTheParameterFilesAndComesBackToTheReadPrompt) {
    WriteGameFile("SETUP.PAR", "x");
    WriteGameFile("DOOM2.WAD", "x");
    RunFrom(ScreenId::ReadParameterFileScreen, Script().Line("/d"));
    const std::string screen = harness::Dump();
    EXPECT_NE(screen.find("Directory of C:\\GAMES\\DOOM2"), std::string::npos) << screen;
    EXPECT_NE(screen.find("SETUP.PAR"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("DOOM2.WAD"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press any key to continue..."), std::string::npos) << screen;

    EXPECT_EQ(Read(Script().Line("/D").Key(" ")), ScreenId::ReadParameterFileScreen);
    RunFrom(ScreenId::ReadParameterFileScreen, Script().Line("/D").Key(" "));
    EXPECT_EQ(harness::Text(5, 7, 66), kReadLine2);
}

TEST_F(ParameterFiles, TheViewerShowsEveryLineOfTheFileInUse) {
    WriteGameFile("THREE.PAR", "first -A\r\nsecond -B\nthird without an end");
    LaunchSettings.useParameterFile = 1;
    LaunchSettings.parameterFile = "THREE.PAR";
    for (const Script& open : {Script().Key("r"), Script().Click(8 * 9 + 351, 48)}) {
        RunFrom(ScreenId::MainMenu, Script(open).Click(100, 100));  // a click does not end it
        EXPECT_EQ(harness::Row(1).substr(0, 33), "The parameters in THREE.PAR are: ");
        EXPECT_TRUE(harness::SpanIs(2, 1, 80, ' ', 0, 7));
        EXPECT_EQ(harness::Row(3).substr(0, 9), "first -A ");
        EXPECT_EQ(harness::Row(4).substr(0, 10), "second -B ");
        EXPECT_EQ(harness::Row(5).substr(0, 21), "third without an end ");
        EXPECT_TRUE(harness::SpanIs(25, 1, 80, ' ', 0, 7));
    }
    StartHost(Script().Key("x"));
    EXPECT_EQ(ParameterFileViewer(), ScreenId::MainMenu);
    EXPECT_EQ(harness::Row(3).substr(0, 9), "first -A ");  // the key ended the page itself
}

TEST_F(ParameterFiles, TheViewerScrollsALongFile) {
    std::string content;
    for (int k = 1; k <= 40; ++k) content += "line " + std::to_string(k) + "\r\n";
    WriteGameFile("LONG.PAR", content);
    LaunchSettings.parameterFile = "LONG.PAR";
    RunFrom(ScreenId::ParameterFileViewer, Script());
    EXPECT_EQ(harness::Row(24).substr(0, 8), "line 40 ") << harness::Dump();
    EXPECT_EQ(harness::Row(1).substr(0, 8), "line 17 ");
    EXPECT_TRUE(harness::SpanIs(25, 1, 80, ' ', 0, 7));
}

// Files no parameter file should be: a line of a megabyte, twenty thousand lines, binary
// bytes. The page shows the end of what it read and waits; nothing ends the run.
TEST_F(ParameterFiles, TheViewerCopesWithHugeAndBinaryFiles) {
    std::string many;
    for (int k = 1; k <= 20000; ++k) many += "-P" + std::to_string(k) + "\r\n";
    std::string binary;
    for (int k = 0; k < 4096; ++k) binary += static_cast<char>(k * 37 % 256);
    const struct {
        const char* name;
        std::string content;
        std::string lastRowStart;
    } cases[] = {
        {"WIDE.PAR", std::string(1 << 20, 'W') + "\r\n", "WWWWWWWW"},
        {"MANY.PAR", many, "-P20000 "},
        {"BINARY.PAR", binary, ""},
    };
    for (const auto& c : cases) {
        WriteGameFile(c.name, c.content);
        LaunchSettings.parameterFile = c.name;
        const auto outcome = RunFrom(ScreenId::ParameterFileViewer, Script());
        EXPECT_FALSE(outcome.ended) << c.name << ": " << outcome.message;
        EXPECT_EQ(harness::Row(24).substr(0, c.lastRowStart.size()), c.lastRowStart) << c.name;
        EXPECT_EQ(platform::Screen().offScreenLocates, 0u) << c.name;
    }
}

// A parameter file of 2 GiB (sparse: one line of NUL bytes) is read a page at a time: the
// page shows its end in little memory.
TEST_F(ParameterFiles, TheViewerReadsAHugeFileInLittleMemory) {
    const std::string file = WriteGameFile("HUGE.PAR", "");
    ASSERT_EQ(truncate(file.c_str(), off_t{2} << 30), 0);
    LaunchSettings.useParameterFile = 1;
    LaunchSettings.parameterFile = "HUGE.PAR";
    const harness::RunCost cost = harness::MeasureInChild([&] {
        const harness::RunOutcome outcome = RunFrom(ScreenId::ParameterFileViewer, Script());
        return !outcome.ended && harness::SpanIs(1, 1, 80, '\0', 0, 7) &&
               harness::SpanIs(24, 1, 48, '\0', 0, 7) &&  // 2 GiB is 48 past a multiple of 80
               harness::SpanIs(24, 49, 80, ' ', 0, 7) && harness::SpanIs(25, 1, 80, ' ', 0, 7);
    });
    std::cout << "2 GiB parameter file: peak +" << cost.peakGrowthKiB << " KiB, " << cost.seconds
              << " s\n";
    EXPECT_TRUE(cost.ok);
    EXPECT_GE(cost.peakGrowthKiB, 0);
    EXPECT_LT(cost.peakGrowthKiB, 16 * 1024);
}

// The file in use removed since it was chosen, or put in its place by what is no file: a
// pipe (which would hold the viewer up for ever), a link to one, a link to /dev/zero
// (which it would read for ever). Reported over the main menu, each left as it is.
TEST_F(ParameterFiles, AFileGoneOrNoLongerAFileIsReportedAndTheMainMenuFollows) {
    ASSERT_EQ(mkfifo(tree.Host(gameDir + "PIPE.PAR").c_str(), 0600), 0);
    ASSERT_EQ(symlink("PIPE.PAR", tree.Host(gameDir + "TOPIPE.PAR").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host(gameDir + "ZERO.PAR").c_str()), 0);
    const auto before = files_test::AllFiles(tree.path());
    for (const std::string name : {"GONE.PAR", "PIPE.PAR", "TOPIPE.PAR", "ZERO.PAR"}) {
        SCOPED_TRACE(name);
        LaunchSettings.useParameterFile = 1;
        LaunchSettings.parameterFile = name;
        RunFrom(ScreenId::MainMenu, Script().Key("R"));
        EXPECT_TRUE(MessageShows(" Cannot find file. "));
        EXPECT_EQ(harness::Text(7, 37, 8 + name.size()), "Reading " + name);  // over the menu

        const auto outcome = RunFrom(ScreenId::ParameterFileViewer, Script().Key(" "));
        EXPECT_FALSE(outcome.ended) << outcome.message;  // not the error trap
        EXPECT_EQ(harness::Text(7, 4, 24), "Please choose an option.");
        EXPECT_FALSE(MessageShows(" Cannot find file. "));
        EXPECT_EQ(files_test::AllFiles(tree.path()), before);
    }
}

}  // namespace
