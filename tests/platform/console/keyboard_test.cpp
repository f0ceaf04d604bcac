/*
 * Runs the console's keyboard reads headless, with input coming from a script or from keys queued
 * directly. Each test calls StartHeadless before it reads. Line reads are checked by the text
 * returned and by the cells and cursor position left on screen.
 */
#include "platform/console/keyboard.h"

#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/console/input.h"
#include "platform/console/screen.h"

namespace {

using harness::Script;
namespace key = harness::key;

TEST(Keyboard, TheLineReadEchoesEditsAndStopsAtTheRightEdge) {
    harness::StartHeadless(Script()
                               .Type("abc")
                               .Key(key::kBackspace)
                               .Key(key::kLeft)  // extended keys are ignored
                               .Type("d")
                               .Enter());
    platform::SetColours(0, 7);
    platform::Locate(5, 10);
    // Backspace takes off the c, so d lands in column 12 and column 13 stays blank.
    EXPECT_EQ(platform::ReadLine(), "abd");
    EXPECT_EQ(harness::Text(5, 10, 4), "abd ");
    EXPECT_EQ(harness::Bg(5, 12), 7);
    EXPECT_EQ(platform::Screen().row, 6);
    EXPECT_EQ(platform::Screen().column, 1);

    // ESC empties the line; at column 80 further characters are refused.
    harness::StartHeadless(Script().Type("xyz").Esc().Type("123456").Enter());
    platform::Locate(25, 76);
    // Columns 76 to 80 hold five characters, so the 6 is dropped and Enter still ends the line.
    EXPECT_EQ(platform::ReadLine(), "12345");
    EXPECT_EQ(harness::Text(24, 76, 5), "12345");  // Enter on row 25 scrolled once
}

TEST(Keyboard, KeysTypedAheadKeepTheirOrderAndExtendedKeysComeWhole) {
    harness::StartHeadless({});
    platform::QueueKey("a");
    platform::QueueKey(key::kUp);
    platform::QueueKey("b");
    EXPECT_EQ(platform::InKey(), "a");
    EXPECT_EQ(platform::InKey(), key::kUp);
    EXPECT_EQ(platform::ReadKeyChar(), 'b');
    platform::QueueKey(key::kDown);
    // An extended key is a zero and then a code: InKey returns both together, ReadKeyChar one per
    // call.
    EXPECT_EQ(platform::ReadKeyChar(), '\0');
    EXPECT_EQ(platform::ReadKeyChar(), 'P');
}

TEST(Keyboard, AMouseReportNobodyReadsDoesNotKeepAKeyReadBusy) {
    // The report stays queued for the driver; the read waits for the next key.
    harness::StartHeadless(Script().MouseAt(8, 8).Key("k"));
    platform::QueueMouseReport({platform::MouseReport::Kind::Move, 16, 16, 0});
    EXPECT_EQ(platform::ReadKeyChar(), 'k');
    harness::StartHeadless(Script().Key("w"));
    platform::QueueMouseReport({platform::MouseReport::Kind::Move, 16, 16, 0});
    // The wait leaves the key queued, so InKey can still take it.
    platform::WaitUntilKeyWaiting();
    EXPECT_EQ(platform::InKey(), "w");
}

}  // namespace
