// The records' start values, the reset of game selection, and the error trap.
#include <gtest/gtest.h>

#include "core/records.h"
#include "harness/program.h"

namespace {

using harness::Script;

TEST(Records, StartEmptyAndResetSetsOnlyItsEightFields) {
    CreateRecords();
    EXPECT_FALSE(ActiveGame.kind.has_value());
    EXPECT_EQ(LaunchSettings.skill, 0);
    EXPECT_EQ(LaunchSettings.saveSlot, 0);
    EXPECT_EQ(LaunchSettings.warpLevel, "");
    EXPECT_EQ(ParameterString, "");
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(PwadList[k], "");

    LaunchSettings.gameWasRun = 1;
    LaunchSettings.fast = 1;
    LaunchSettings.demoToRecord = "DEMO";
    LaunchSettings.hexenClass = "2";
    PwadList[1] = "A.WAD";
    ResetLaunchSettings();
    EXPECT_EQ(LaunchSettings.gameWasRun, 0);
    EXPECT_EQ(LaunchSettings.hexenClass, "0");
    EXPECT_EQ(LaunchSettings.saveSlot, 9);
    EXPECT_EQ(ParameterString, " -DEVPARM");
    EXPECT_EQ(LaunchSettings.warpLevel, "01");
    EXPECT_EQ(LaunchSettings.warpEpisode, "1");
    EXPECT_EQ(LaunchSettings.warpMap, "1");
    EXPECT_EQ(LaunchSettings.skill, 3);
    // Everything else is the clear's business.
    EXPECT_EQ(LaunchSettings.fast, 1);
    EXPECT_EQ(LaunchSettings.demoToRecord, "DEMO");
    EXPECT_EQ(PwadList[1], "A.WAD");
}

class ErrorTrap : public harness::ProgramTest {
  protected:
    bool ScreenBlankInGreyOnBlack() {
        for (int r = 1; r <= 25; ++r) {
            if (!harness::SpanIs(r, 1, 80, ' ', 7, 0)) return false;
        }
        return platform::Screen().attr == platform::MakeAttr(7, 0);
    }
    // The dialog filled with Doom at `doomDirectory` and no other game, then the saved
    // message's key.
    static Script ConfigureDoomOnly(const char* doomDirectory) {
        Script s;
        s.Line(doomDirectory).Key("n").Key("y").Enter().Enter().Enter().Key(" ");
        return s;
    }
};

// A configured game's directory that is gone, mistyped in the dialog, or on a drive no
// longer mapped: the reason, the host path beside the DOS one, and what to do.
TEST_F(ErrorTrap, AGameDirectoryOutOfReachEndsWithStatusOneTheReasonAndTheWayOut) {
    tree.MakeDir("c/GAMES/DOOM");
    tree.MakeDir("c/GAMES/DOOM2");
    const struct {
        std::string directory;
        std::string reason;
    } cases[] = {
        // Nothing on the way exists, so all of the host path is as typed.
        {"C:\\GAMES\\GONE",
         "open C:\\GAMES\\GONE\\PARMS.BAT (" + driveC + "/GAMES/GONE/PARMS.BAT): path not found"},
        {"C:\\GAMES\\DOOOM2", "open C:\\GAMES\\DOOOM2\\PARMS.BAT (" + driveC +
                                  "/GAMES/DOOOM2/PARMS.BAT): path not found"},
        {"D:\\GAMES\\DOOM2",
         "open D:\\GAMES\\DOOM2\\PARMS.BAT (WARPDECK_DRIVE_D is not set): drive not ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        WriteGames("C:\\GAMES\\DOOM", c.directory, "", "");
        const auto outcome = Run(Script().Key("x"));
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.message, "warpdeck: " + c.reason +
                                       "\nPress C at the title screen to set the games up again.");
        EXPECT_TRUE(ScreenBlankInGreyOnBlack()) << harness::Dump();
        // The configuration is left as it was, so C on the title screen can mend it.
        EXPECT_TRUE(StartFileExists("WARPDECK.CFG"));
    }
}

TEST_F(ErrorTrap, TheHostPathIsTheOnDiskNamesAsFarAsTheyGoAndTheRestAsTyped) {
    tree.MakeDir("c/games");
    WriteGames("C:\\GAMES\\GONE", "", "", "");
    const auto outcome = Run(Script().Key("x"));
    ASSERT_TRUE(outcome.ended);
    EXPECT_NE(outcome.message.find("C:\\GAMES\\GONE\\PARMS.BAT (" + driveC +
                                   "/games/GONE/PARMS.BAT): path not found"),
              std::string::npos)
        << outcome.message;
}

TEST_F(ErrorTrap, IsInForceAfterTheTitleScreensReconfiguration) {
    WriteGames("C:\\GAMES\\DOOM", "", "", "");
    const auto outcome = Run(Script().Key("c").Then(ConfigureDoomOnly("C:\\GAMES\\MISSING")));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.message.find("second"), std::string::npos) << outcome.message;
    EXPECT_TRUE(ScreenBlankInGreyOnBlack());
}

TEST_F(ErrorTrap, ASecondErrorAfterAReadPastTheEndEndsWithAReport) {
    WriteConfig({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", "GAMES\\DOOM\\", "", "", "",
                 "", ""});  // nine lines: the record is cut short
    const auto outcome = Run(Script().Key("x").Then(ConfigureDoomOnly("C:\\GAMES\\MISSING")));
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.message.find("second"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("C:\\GAMES\\MISSING\\PARMS.BAT"), std::string::npos);
}

TEST_F(ErrorTrap, DosTextsInTheMessageAreUtf8AndControlBytesEscaped) {
    // A directory with é (CP437 130), and one read from a broken file with NUL, ESC and
    // BEL in its name; the host path (after the drive's root, %) shows them as typed, the
    // DOS path upper-cased as DOS does (É).
    const struct {
        std::string directory;
        std::string expected;
    } cases[] = {
        {"GAMES\\CAF\x82\\", "C:\\GAMES\\CAF\xc3\x89\\PARMS.BAT (%/GAMES/CAF\xc3\xa9/PARMS.BAT)"},
        {std::string("GAMES\\A\0\x1b[2J\x07"
                     "B\\",
                     15),
         "C:\\GAMES\\A\\x00\\x1b[2J\\x07B\\PARMS.BAT (%/GAMES/A\\x00\\x1b[2J\\x07B/"
         "PARMS.BAT)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        WriteConfig({"VERSION 3.7 CONFIGURATION FILE", "NOULTIMATE", "C", c.directory, "", "", "",
                     "", "", ""});
        const auto outcome = Run(Script().Key("x"));
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.status, 1);
        std::string expected = c.expected;
        expected.replace(expected.find('%'), 1, driveC);
        EXPECT_NE(outcome.message.find(expected), std::string::npos) << outcome.message;
        const std::string reason = outcome.message.substr(0, outcome.message.find('\n'));
        for (char ch : reason) EXPECT_FALSE(ch >= 0 && ch < 0x20) << reason;
    }
}

}  // namespace
