/*
 * Fills the global launch settings, the PWAD list and the parameter string with values that differ
 * from their defaults, then calls the quiet reset once. Afterwards the choices must be back at
 * their defaults, the kept fields must still hold what was set here, and the screen must be
 * unchanged.
 */
#include "files/clear_settings.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "harness/harness.h"

namespace {

TEST(ClearAllSettings, QuietlyResetsTheChoicesAndKeepsClassLabelAndGame) {
    harness::StartHeadless({});  // no input: the quiet form must not wait for any
    CreateRecords();
    ActiveGame.kind = GameKind::Hexen;
    GameConfig.installed[Index(GameKind::Hexen)] = 1;
    // A reference to the global record, so the checks after the call read what the reset wrote.
    LaunchSettingsRecord& s = LaunchSettings;
    s.saveSlot = 2;
    s.demoToRecord = "R";
    s.demoToPlay = "P";
    s.parameterFile = "X.PAR";
    s.useParameterFile = 1;
    s.manualParameters = "-NOJOY";
    s.manualParametersLabel = "-NOJOY";
    s.fast = s.noMonsters = s.noMusic = s.noSfx = s.respawn = s.turbo = 1;
    s.skill = 5;
    s.warpEpisode = "3";
    s.warpMap = "9";
    s.warpLevel = "20";
    s.hexenClass = "2";
    s.gameWasRun = 1;
    for (int k = 1; k <= 9; ++k) PwadList[k] = "P" + std::to_string(k) + ".WAD";
    ParameterString = " @X.PAR -SKILL 5";
    // A copy of the cells: a reference would follow the live screen, and the last check would
    // compare it with itself.
    const auto before = platform::Screen().cells;

    ClearAllSettings(true);

    EXPECT_EQ(s.saveSlot, 9);
    EXPECT_EQ(s.demoToRecord, "");
    EXPECT_EQ(s.demoToPlay, "");
    EXPECT_EQ(s.parameterFile, "");
    EXPECT_EQ(s.useParameterFile, 0);
    EXPECT_EQ(s.manualParameters, "");
    EXPECT_EQ(s.fast + s.noMonsters + s.noMusic + s.noSfx + s.respawn + s.turbo, 0);
    EXPECT_EQ(s.skill, 3);
    EXPECT_EQ(s.warpEpisode, "1");
    EXPECT_EQ(s.warpMap, "1");
    EXPECT_EQ(s.warpLevel, "01");
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(PwadList[k], "") << k;
    // The reset string is not empty: -DEVPARM remains, with its leading space.
    EXPECT_EQ(ParameterString, " -DEVPARM");
    // Kept: the class, the label, whether a game ran, the installation and the game.
    EXPECT_EQ(s.hexenClass, "2");
    EXPECT_EQ(s.manualParametersLabel, "-NOJOY");
    EXPECT_EQ(s.gameWasRun, 1);
    EXPECT_EQ(ActiveGame.kind, GameKind::Hexen);
    EXPECT_EQ(GameConfig.installed[Index(GameKind::Hexen)], 1);
    EXPECT_TRUE(platform::Screen().cells == before);  // nothing drawn
}

}  // namespace
