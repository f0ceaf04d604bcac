#include "platform/console/mouse_driver.h"

#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/console/input.h"
#include "platform/console/keyboard.h"

namespace {

using harness::Script;

struct Status {
    int bx, cx, dx;
};

Status Call3() {
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    platform::MouseCall(ax, bx, cx, dx);
    return {bx, cx, dx};
}

void Call(int16_t function, int16_t cx = 0, int16_t dx = 0) {
    int16_t ax = function, bx = 0;
    platform::MouseCall(ax, bx, cx, dx);
}

using Kind = platform::MouseReport::Kind;
void Report(Kind kind, uint8_t buttons = 0, int x = 16, int y = 24) {
    platform::QueueMouseReport({kind, x, y, buttons});
}

TEST(MouseDriver, ThreeShowsAndAHideLeaveItOneShowFromVisible) {
    for (int start = -3; start <= 0; ++start) {
        harness::StartHeadless({});
        if (start == 0) Call(1);
        for (int i = -1; i > start; --i) Call(2);  // from -1 down to the start value
        ASSERT_EQ(platform::MouseState().showCount, start);
        Call(1);
        Call(1);
        Call(1);
        Call(2);
        EXPECT_FALSE(platform::MousePointerVisible()) << start;
        Call(1);
        EXPECT_TRUE(platform::MousePointerVisible()) << start;
    }
}

// Status reads until the next scripted report has been handed out and applied.
Status NextReport() {
    const size_t before = platform::ScriptEventsLeft();
    Status s{};
    do {
        s = Call3();
    } while (platform::ScriptEventsLeft() == before);
    return s;
}

TEST(MouseDriver, StartsAtTheCentreAndClampsToItsLimits) {
    harness::StartHeadless(Script().MouseAt(700, 300).MouseAt(8, 8).MouseAt(-5, 500));
    const Status centre = Call3();
    EXPECT_EQ(centre.cx, 320);
    EXPECT_EQ(centre.dx, 96);
    const Status far = NextReport();
    EXPECT_EQ(far.cx, 632);
    EXPECT_EQ(far.dx, 192);

    Call(7, 0, 632);
    Call(8, 16, 176);  // rows 3 to 23
    const Status low = NextReport();
    EXPECT_EQ(low.cx, 8);
    EXPECT_EQ(low.dx, 16);
    const Status clamped = NextReport();
    EXPECT_EQ(clamped.cx, 0);
    EXPECT_EQ(clamped.dx, 176);
    Call(8, 100, 120);  // new limits move the pointer into them
    EXPECT_EQ(Call3().dx, 120);
}

TEST(MouseDriver, StatusBitsAndOneChangePerCall) {
    harness::StartHeadless({});
    // Presses and releases that arrive in one read are each seen; a move changes no
    // button, whatever the terminal put on it.
    Report(Kind::Press, platform::kLeftButton | platform::kRightButton);
    Report(Kind::Release, platform::kLeftButton);
    Report(Kind::Press, platform::kMiddleButton);
    Report(Kind::Move, 0, 40, 48);
    Report(Kind::Release, platform::kAllButtons);
    EXPECT_EQ(Call3().bx, 3);
    EXPECT_EQ(Call3().bx, 2);
    EXPECT_EQ(Call3().bx, 6);  // the middle button is reported in bit 2
    const Status moved = Call3();
    EXPECT_EQ(moved.bx, 6);
    EXPECT_EQ(moved.cx, 40);
    const Status up = Call3();
    EXPECT_EQ(up.bx, 0);
    EXPECT_EQ(up.cx, 16);
    EXPECT_EQ(up.dx, 24);
}

// A terminal whose own menu took a press never reports its release: a key read after it
// lets the button go, and a wait for the key alone does not.
TEST(MouseDriver, AKeyReadLetsGoOfAPressNeverReleased) {
    harness::StartHeadless({});
    Report(Kind::Press, platform::kRightButton);
    EXPECT_EQ(Call3().bx, 2);
    platform::QueueKey("a");
    platform::WaitUntilKeyWaiting();
    EXPECT_EQ(Call3().bx, 2);
    EXPECT_EQ(platform::InKey(), "a");
    EXPECT_EQ(Call3().bx, 0);
}

// A press and its release that arrive together: a screen that reads the status between
// its keyboard reads sees the press; one that reads only keys, or hides the pointer, lets
// them go, and the buttons are as they are now.
TEST(MouseDriver, WaitingReportsServeOnlyAScreenThatReadsTheStatus) {
    const auto quickClick = [] {
        Report(Kind::Press, platform::kLeftButton);
        Report(Kind::Release, platform::kLeftButton);
    };
    harness::StartHeadless({});
    Call3();
    quickClick();
    platform::QueueKey("a");
    platform::InKey();
    EXPECT_EQ(Call3().bx, 1) << "status, then a key read";
    EXPECT_EQ(Call3().bx, 0);

    harness::StartHeadless({});
    quickClick();
    platform::QueueKey("a");
    platform::InKey();
    EXPECT_EQ(Call3().bx, 0) << "key reads alone";
    EXPECT_EQ(platform::MouseState().x, 16);

    harness::StartHeadless({});
    Call3();
    Call(1);
    quickClick();
    Call(2);
    EXPECT_EQ(Call3().bx, 0) << "a hide";

    harness::StartHeadless({});
    Call3();
    quickClick();
    platform::QueueKey("a");
    Call(2);  // a hide, then the first key read of the next screen
    quickClick();
    platform::ReadKeyChar();
    EXPECT_EQ(Call3().bx, 0) << "the first key read after a hide";
}

TEST(MouseDriver, OtherFunctionsLeaveTheRegistersAlone) {
    harness::StartHeadless({});
    int16_t ax = 0x21, bx = 5, cx = 6, dx = 7;
    platform::MouseCall(ax, bx, cx, dx);
    EXPECT_EQ(ax, 0x21);
    EXPECT_EQ(bx, 5);
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(dx, 7);
}

}  // namespace
