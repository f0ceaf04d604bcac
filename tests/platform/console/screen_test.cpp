/*
 * Checks the 25 by 80 text screen: where writes wrap, when the screen scrolls, which colours new
 * blanks take and where the cursor ends up. The tests set position and colours, write, then read
 * back cells and the cursor, with rows and columns counted from 1.
 */
#include "platform/console/screen.h"

#include <gtest/gtest.h>

#include "harness/harness.h"

namespace {

using harness::Row;
using harness::Text;

class ScreenBuffer : public ::testing::Test {
  protected:
    void SetUp() override { harness::StartHeadless({}); }
    static std::pair<int, int> Cursor() {
        return {platform::Screen().row, platform::Screen().column};
    }
};

TEST_F(ScreenBuffer, WritesWrapAndLeaveTheCursorBelowTheLastCharacter) {
    platform::Locate(3, 75);
    platform::SetColours(14, 4);
    platform::PrintLine("ABCDEFGHIJ");
    // Six characters fit in columns 75 to 80 and the other four wrap to row 4; the line end then
    // moves the cursor to row 5.
    EXPECT_EQ(Text(3, 75, 6), "ABCDEF");
    EXPECT_EQ(Text(4, 1, 4), "GHIJ");
    EXPECT_EQ(harness::Fg(4, 4), 14);
    EXPECT_EQ(harness::Bg(4, 4), 4);
    EXPECT_EQ(Cursor(), std::make_pair(5, 1));

    platform::Locate(6, 71);
    platform::PrintLine("0123456789");  // ends exactly at column 80
    // The wrap at column 80 and the line end together move down one row, not two.
    EXPECT_EQ(Cursor(), std::make_pair(7, 1));
    platform::PrintLine("");  // an empty write only moves down
    EXPECT_EQ(Cursor(), std::make_pair(8, 1));

    platform::Locate(9, 10);
    platform::PrintText("keep");
    EXPECT_EQ(Cursor(), std::make_pair(9, 14));
}

TEST_F(ScreenBuffer, ReachingRowTwentySixScrollsWithABlankRowInTheCurrentColours) {
    platform::Locate(2, 1);
    // A marker that shows the scroll: it must turn up on row 1.
    platform::PrintLine("second row");
    platform::Locate(25, 1);
    platform::SetColours(0, 7);
    platform::PrintLine("bottom");
    EXPECT_EQ(Row(1).substr(0, 10), "second row");
    EXPECT_EQ(Row(24).substr(0, 6), "bottom");
    EXPECT_TRUE(harness::SpanIs(25, 1, 80, ' ', 0, 7));
    EXPECT_EQ(Cursor(), std::make_pair(25, 1));

    // Filling row 25 to column 80 scrolls as well.
    platform::Locate(25, 1);
    // PrintText adds no line end, so this scroll comes from the 80th character alone.
    platform::PrintText(std::string(80, 'x'));
    EXPECT_EQ(Row(24), std::string(80, 'x'));
    EXPECT_EQ(Cursor(), std::make_pair(25, 1));
}

TEST_F(ScreenBuffer, ClearFillsInTheCurrentColoursAndHomesTheCursor) {
    platform::Locate(10, 10);
    platform::PrintText("text");
    // Changed after the text is written, so the check fails if the clear keeps the old colours.
    platform::SetColours(0, 7);
    platform::ClearScreen();
    for (int r = 1; r <= 25; ++r) EXPECT_TRUE(harness::SpanIs(r, 1, 80, ' ', 0, 7)) << r;
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

}  // namespace
