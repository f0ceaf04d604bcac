#include "ui/screen_kit.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "harness/program.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"

namespace {

using harness::Script;
namespace key = harness::key;

TEST(ScreenKit, BackgroundFillsRowsThreeToTwentyThreeOnly) {
    harness::StartHeadless({});
    platform::SetColours(0, 7);
    DrawBackground();
    for (int r : {1, 2, 24, 25}) EXPECT_TRUE(harness::SpanIs(r, 1, 80, ' ', 7, 0)) << r;
    for (int r = 3; r <= 23; ++r) EXPECT_TRUE(harness::SpanIs(r, 1, 80, 178, 7, 0)) << r;
}

TEST(ScreenKit, MessageBoxWithShadowTakesAnArrowKeyWhole) {
    harness::StartHeadless(Script().Key(key::kUp).Key("z"));
    ShowCannotFindFile();
    EXPECT_EQ(harness::Text(15, 32, 19), " Cannot find file. ");
    for (int c = 32; c <= 50; ++c) EXPECT_TRUE(harness::Fg(15, c) == 0 && harness::Bg(15, c) == 7);
    EXPECT_EQ(harness::Bg(15, 31), 0);
    EXPECT_EQ(harness::Bg(15, 51), 0);
    EXPECT_TRUE(harness::SpanIs(16, 34, 52, 176, 7, 0));
    EXPECT_NE(harness::Ch(16, 33), 176);
    // Both characters of the arrow key were taken: the next key is the one after it.
    EXPECT_EQ(ReadKey(), "z");
}

// A click closes the box whole: the box waits for the release of the button that closed
// it, so that nothing behind the box takes that click for its own.
TEST(ScreenKit, MessageBoxTakesTheClickThatClosesIt) {
    harness::StartHeadless(Script().Press(100, 100).Release(100, 100));
    ShowInvalidFilename();
    EXPECT_EQ(harness::Text(15, 32, 19), " Invalid filename. ");
    EXPECT_TRUE(WaitForButtonRelease());  // nothing is held any more
    // A button whose release never comes (a terminal's own menu took it) leaves the box on
    // the next key.
    harness::StartHeadless(Script().Press(100, 100).Key("x"));
    ShowCannotFindFile();
    EXPECT_EQ(harness::Text(15, 32, 19), " Cannot find file. ");
}

TEST(ScreenKit, ButtonWaitsReturnAtOnceWhenTheyCan) {
    harness::StartHeadless({});
    WaitForButtonRelease();  // no button down: nothing to wait for
    harness::StartHeadless(Script().Press(8, 8, harness::kRight));
    WaitForKeyOrButton();  // the right button counts as well as the left
    EXPECT_THROW(WaitForKey(), platform::ScriptEnded);  // a button is no key
}

class DirectoryListing : public harness::ProgramTest {};

TEST_F(DirectoryListing, ListsTheMaskOnAGreyScreenAndWaitsForAKey) {
    tree.WriteFile("c/GAMES/DOOM2/MAPS.WAD", "PWAD");
    tree.WriteFile("c/GAMES/DOOM2/OTHER.LMP", "demo");
    ActiveGame.drive = "C";
    ActiveGame.directory = "GAMES\\DOOM2\\";
    StartHost();
    EXPECT_THROW(ShowDirectoryListing("*.WAD", ScreenId::PwadFilePrompt), platform::ScriptEnded);
    const std::string screen = harness::Dump();
    EXPECT_NE(screen.find("Directory of C:\\GAMES\\DOOM2"), std::string::npos) << screen;
    EXPECT_NE(screen.find("MAPS.WAD"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("OTHER.LMP"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press any key to continue..."), std::string::npos) << screen;
    EXPECT_EQ(harness::Bg(25, 80), 7);

    StartHost(Script().Key(harness::key::kUp));
    EXPECT_EQ(ShowDirectoryListing("*.WAD", ScreenId::PwadFilePrompt), ScreenId::PwadFilePrompt);
    EXPECT_EQ(platform::ScriptEventsLeft(), 0u);
    for (int r = 1; r <= 25; ++r) EXPECT_TRUE(harness::SpanIs(r, 1, 80, ' ', 7, 0)) << r;
}

// The caller names the screen to go back to; the mask has no say in it.
TEST_F(DirectoryListing, AnswersTheScreenItIsTold) {
    ActiveGame.drive = "C";
    ActiveGame.directory = "";
    const std::pair<const char*, ScreenId> cases[] = {
        {"*.WAD", ScreenId::DemoPlayScreen},
        {"*.LMP", ScreenId::ReadParameterFileScreen},
        {"*.PAR", ScreenId::PwadFilePrompt},
    };
    for (const auto& [mask, screen] : cases) {
        StartHost(Script().Key("x"));
        EXPECT_EQ(ShowDirectoryListing(mask, screen), screen) << mask;
    }
}

}  // namespace
