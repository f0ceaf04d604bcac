/*
 * Drives the title screen with scripted keys and checks what it draws, which screen it names next
 * and what it leaves untouched. Two tests call TitleScreen() directly, each time after
 * StartHost(); the last goes through Run(), which follows the choice into the next screen.
 */
#include "app/title_screen.h"

#include <gtest/gtest.h>

#include "harness/program.h"
#include "platform/console/mouse_driver.h"

namespace {

using harness::Script;

class Title : public harness::ProgramTest {};

TEST_F(Title, ThePromptQuotesTheCAndTheMouseIsKeptToTheBackgroundRows) {
    StartHost();
    // With no key scripted, the wait for one throws, leaving the drawn screen to be inspected.
    EXPECT_THROW(TitleScreen(), platform::ScriptEnded);
    EXPECT_EQ(harness::Text(19, 12, 58),
              "   Press any key to run Warpdeck, or \"C\" to configure.    ");
    // The 58 characters from column 12 end at 69, so 11 and 70 must still be black.
    for (int c = 12; c <= 69; ++c) {
        EXPECT_EQ(harness::Fg(19, c), 0) << c;
        EXPECT_EQ(harness::Bg(19, c), 7) << c;
    }
    EXPECT_EQ(harness::Bg(19, 11), 0);
    EXPECT_EQ(harness::Bg(19, 70), 0);
    EXPECT_FALSE(platform::MousePointerVisible());
    const platform::MouseDriverState& mouse = platform::MouseState();
    // At 8 units a cell, 16 to 176 is rows 3 to 23, and 632 is column 80.
    EXPECT_EQ(mouse.yMin, 16);
    EXPECT_EQ(mouse.yMax, 176);
    EXPECT_EQ(mouse.xMin, 0);
    EXPECT_EQ(mouse.xMax, 632);
}

TEST_F(Title, CInEitherCaseConfiguresAndAnyOtherKeyGoesOn) {
    const struct {
        std::string key;
        ScreenId next;
    } cases[] = {
        {"c", ScreenId::ResetConfiguration}, {"C", ScreenId::ResetConfiguration},
        {"\r", ScreenId::LoadConfiguration}, {"\x1b", ScreenId::LoadConfiguration},
        {"7", ScreenId::LoadConfiguration},  {harness::key::kF1, ScreenId::LoadConfiguration},
    };
    for (const auto& c : cases) {
        // The "z" must stay unread, as the one event left.
        StartHost(Script().Key(c.key).Key("z"));
        EXPECT_EQ(TitleScreen(), c.next);
        // The whole key was taken: nothing of an extended key is left for the next screen.
        EXPECT_EQ(platform::ScriptEventsLeft(), 1u);
    }
}

// The configuration stays until the dialog's answers replace it.
TEST_F(Title, CRunsTheDialogAndKeepsTheConfigurationMeanwhile) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    WriteGames("C:\\GAMES\\DOOM", "", "", "");
    const std::string before = ReadStartFile("WARPDECK.CFG");
    // The script ends at the dialog's first question, before any answer.
    Run(Script().Key("c"));
    EXPECT_EQ(ReadStartFile("WARPDECK.CFG"), before);
    EXPECT_EQ(harness::Text(4, 4, 34), "Enter the DRIVE and directory that");
}

}  // namespace
