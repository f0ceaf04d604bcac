/*
 * Pins down the exact parameter text that a launch gets from the records, and the batch file that
 * carries it. A check sets fresh records and a game with SelectGame, changes the choices it is
 * about, and has BuildCommandLine turn them into ParameterString or, when passed true, into
 * PARMS.BAT as well. The records are global and shared by all checks, so choices must be made
 * after the reset and before the build. Texts are compared whole, so the order of the options and
 * the number of blanks count too.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "core/records.h"
#include "harness/program.h"
#include "platform/dos/files.h"

namespace {

// The records as the main menu first sees a chosen game.
void SelectGame(GameKind kind) {
    // PwadList and LaunchSettings outlive a case; without this fresh start, a PWAD chosen in one
    // case would turn up as -FILE in the next.
    CreateRecords();
    ResetLaunchSettings();
    ChooseActiveGame(kind);
}

struct CommandCase {
    const char* name;
    GameKind kind;
    std::function<void()> choose;
    const char* parameters;
};

// GoogleTest finds this overload by the parameter's type and prints the case's name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

// Together the cases fix one order: -DEVPARM, manual parameters, -WARP, -FILE, -CLASS, demo or
// saved game, flags, -SKILL. With nothing chosen the warp is 01 or 1 1 by game, the skill is 3,
// and Hexen alone gets a class, 0.
const CommandCase kCases[] = {
    {"DoomIINothingChosen", GameKind::DoomII, [] {}, " -DEVPARM -WARP 01 -SKILL 3"},
    {"DoomNothingChosen", GameKind::Doom, [] {}, " -DEVPARM -WARP 1 1 -SKILL 3"},
    {"HereticNothingChosen", GameKind::Heretic, [] {}, " -DEVPARM -WARP 1 1 -SKILL 3"},
    {"HexenNothingChosen", GameKind::Hexen, [] {}, " -DEVPARM -WARP 01 -CLASS 0 -SKILL 3"},
    {"PwadsEachFollowedByABlank", GameKind::DoomII,
     [] {
         // The list is filled from index 1. Each name brings its own blank after it and -SKILL its
         // own before it, hence the two blanks between B.WAD and -SKILL.
         PwadList[1] = "A.WAD";
         PwadList[2] = "B.WAD";
     },
     " -DEVPARM -WARP 01 -FILE A.WAD B.WAD  -SKILL 3"},
    {"ManualParametersBeforeWarp", GameKind::Doom,
     [] { LaunchSettings.manualParameters = "-NOJOY -DEVPARM2"; },
     " -DEVPARM -NOJOY -DEVPARM2 -WARP 1 1 -SKILL 3"},
    {"EpisodeAndMap", GameKind::Heretic,
     [] {
         LaunchSettings.warpEpisode = "3";
         LaunchSettings.warpMap = "7";
     },
     " -DEVPARM -WARP 3 7 -SKILL 3"},
    {"ParameterFileReplacesTheStart", GameKind::Hexen,
     [] {
         // The manual parameters, the warp and the PWAD are set here only to show that they
         // vanish: @MY.PAR takes the place of everything from -DEVPARM to -FILE, while the class
         // and what follows it are still written.
         LaunchSettings.manualParameters = "-NOJOY";
         LaunchSettings.warpLevel = "12";
         PwadList[1] = "A.WAD";
         LaunchSettings.useParameterFile = 1;
         LaunchSettings.parameterFile = "MY.PAR";
         LaunchSettings.hexenClass = "2";
         // Zero is a slot as well and gives -LOADGAME 0; the value that leaves the option out is
         // 9, as the cases below show.
         LaunchSettings.saveSlot = 4;
         LaunchSettings.demoToRecord = "DEMO1";
         LaunchSettings.fast = LaunchSettings.noMonsters = LaunchSettings.noMusic = 1;
         LaunchSettings.noSfx = LaunchSettings.respawn = LaunchSettings.turbo = 1;
         LaunchSettings.skill = 5;
     },
     " @MY.PAR -CLASS 2 -LOADGAME 4 -RECORD DEMO1 -FAST -NOMONSTERS -NOMUSIC -NOSFX -RESPAWN "
     "-TURBO 255 -SKILL 5"},
    {"SaveSlotZero", GameKind::Doom, [] { LaunchSettings.saveSlot = 0; },
     " -DEVPARM -WARP 1 1 -LOADGAME 0 -SKILL 3"},
    // Crispy Doom and Woof number their last page's slots 70 to 77.
    {"SaveSlotOfTwoDigits", GameKind::DoomII, [] { LaunchSettings.saveSlot = 77; },
     " -DEVPARM -WARP 01 -LOADGAME 77 -SKILL 3"},
    {"SaveSlotNineMeansNone", GameKind::DoomII, [] { LaunchSettings.saveSlot = 9; },
     " -DEVPARM -WARP 01 -SKILL 3"},
    {"PlaybackDemoAndOneFlag", GameKind::Doom,
     [] {
         LaunchSettings.demoToPlay = "RUN1";
         LaunchSettings.noMusic = 1;
         LaunchSettings.skill = 1;
     },
     " -DEVPARM -PLAYDEMO RUN1 -NOMUSIC -SKILL 1"},
    // The demo decides its map: no warp beside a playback, in any game; a recording keeps it.
    {"PlaybackWithAWarpChosen", GameKind::Hexen,
     [] {
         // Only this choice drops out of the text; the manual parameters, the PWAD and the class
         // stay beside -PLAYDEMO.
         LaunchSettings.warpLevel = "07";
         LaunchSettings.manualParameters = "-NOJOY";
         PwadList[1] = "A.WAD";
         LaunchSettings.demoToPlay = "RUN1";
     },
     " -DEVPARM -NOJOY -FILE A.WAD  -CLASS 0 -PLAYDEMO RUN1 -SKILL 3"},
    {"RecordingKeepsTheWarp", GameKind::DoomII,
     [] {
         LaunchSettings.warpLevel = "07";
         LaunchSettings.demoToRecord = "DEMO1";
     },
     " -DEVPARM -WARP 07 -RECORD DEMO1 -SKILL 3"},
    // Read bare, the first would end the list of files as an option and the second would be
    // a response file.
    {"PwadsThatWouldReadAsAnOptionOrAResponseFile", GameKind::DoomII,
     [] {
         PwadList[1] = "-X.WAD";
         PwadList[2] = "@AT.WAD";
         PwadList[3] = "A-@.WAD";
     },
     " -DEVPARM -WARP 01 -FILE .\\-X.WAD .\\@AT.WAD A-@.WAD  -SKILL 3"},
};

class CommandLineCase : public ::testing::TestWithParam<CommandCase> {};

// The second build must replace the text of the first; one that appended to ParameterString, or
// changed the records while reading them, would pass once and fail here.
TEST_P(CommandLineCase, BuildsTheExactTextTwiceAlike) {
    const CommandCase& c = GetParam();
    SelectGame(c.kind);
    c.choose();
    BuildCommandLine(false);
    EXPECT_EQ(ParameterString, c.parameters);
    BuildCommandLine(false);
    EXPECT_EQ(ParameterString, c.parameters);
}

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LaunchBatch : public harness::ProgramTest {
  protected:
    // Gives the bytes of PARMS.BAT, line ends included. Each call starts the host and the records
    // anew, so one test can go through several cases.
    std::string BatchFor(GameKind kind, const std::function<void()>& choose) {
        StartHost();
        SelectGame(kind);
        choose();
        BuildCommandLine(true);
        return ReadStartFile("PARMS.BAT");
    }
};

// The prefix appears for Doom, Doom II and Hexen once PWADs, manual parameters or a parameter file
// are chosen; Heretic goes without it even then, and so does Doom II with nothing chosen.
TEST_F(LaunchBatch, HoldsTwoLinesWithTheEchoPrefixRule) {
    struct BatchCase {
        GameKind kind;
        std::function<void()> choose;
        const char* secondLine;
    } cases[] = {
        {GameKind::DoomII, [] {}, "DOOM2 -DEVPARM -WARP 01 -SKILL 3"},
        {GameKind::DoomII, [] { PwadList[1] = "A.WAD"; },
         "echo | DOOM2 -DEVPARM -WARP 01 -FILE A.WAD  -SKILL 3"},
        {GameKind::Heretic, [] { PwadList[1] = "A.WAD"; },
         "HERETIC -DEVPARM -WARP 1 1 -FILE A.WAD  -SKILL 3"},
        {GameKind::Hexen, [] { LaunchSettings.manualParameters = "-NOJOY"; },
         "echo | HEXEN -DEVPARM -NOJOY -WARP 01 -CLASS 0 -SKILL 3"},
        {GameKind::Heretic, [] { LaunchSettings.manualParameters = "-NOJOY"; },
         "HERETIC -DEVPARM -NOJOY -WARP 1 1 -SKILL 3"},
        {GameKind::Doom,
         [] {
             // The PWAD is absent from the expected line, because the parameter file replaces that
             // part of the text.
             PwadList[1] = "A.WAD";
             LaunchSettings.useParameterFile = 1;
             LaunchSettings.parameterFile = "X.PAR";
         },
         "echo | DOOM @X.PAR -SKILL 3"},
    };
    for (const BatchCase& c : cases) {
        EXPECT_EQ(BatchFor(c.kind, c.choose), std::string("@echo off\r\n") + c.secondLine + "\r\n");
    }
}

TEST_F(LaunchBatch, IsWrittenAfreshOverALeftoverFile) {
    // The old line differs from the new one, so a batch file that was kept or appended to would
    // fail the comparison.
    tree.WriteFile("c/WARPDECK/PARMS.BAT", "@echo off\r\nDOOM -WARP 9 9\r\n");
    EXPECT_EQ(BatchFor(GameKind::Doom, [] {}), "@echo off\r\nDOOM -DEVPARM -WARP 1 1 -SKILL 3\r\n");
}

TEST_F(LaunchBatch, TextAloneTouchesNoFile) {
    StartHost();
    SelectGame(GameKind::Doom);
    BuildCommandLine(false);
    EXPECT_FALSE(StartFileExists("PARMS.BAT"));
    EXPECT_FALSE(platform::FileIsOpen(1));
}

}  // namespace
