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
    EXPECT_EQ(Text(3, 75, 6), "ABCDEF");
    EXPECT_EQ(Text(4, 1, 4), "GHIJ");
    EXPECT_EQ(harness::Fg(4, 4), 14);
    EXPECT_EQ(harness::Bg(4, 4), 4);
    EXPECT_EQ(Cursor(), std::make_pair(5, 1));

    platform::Locate(6, 71);
    platform::PrintLine("0123456789");  // ends exactly at column 80
    EXPECT_EQ(Cursor(), std::make_pair(7, 1));
    platform::PrintLine("");  // an empty write only moves down
    EXPECT_EQ(Cursor(), std::make_pair(8, 1));

    platform::Locate(9, 10);
    platform::PrintText("keep");
    EXPECT_EQ(Cursor(), std::make_pair(9, 14));
}

TEST_F(ScreenBuffer, ReachingRowTwentySixScrollsWithABlankRowInTheCurrentColours) {
    platform::Locate(2, 1);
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
    platform::PrintText(std::string(80, 'x'));
    EXPECT_EQ(Row(24), std::string(80, 'x'));
    EXPECT_EQ(Cursor(), std::make_pair(25, 1));
}

TEST_F(ScreenBuffer, ClearFillsInTheCurrentColoursAndHomesTheCursor) {
    platform::Locate(10, 10);
    platform::PrintText("text");
    platform::SetColours(0, 7);
    platform::ClearScreen();
    for (int r = 1; r <= 25; ++r) EXPECT_TRUE(harness::SpanIs(r, 1, 80, ' ', 0, 7)) << r;
    EXPECT_EQ(Cursor(), std::make_pair(1, 1));
}

TEST_F(ScreenBuffer, TeletypeOutputHandlesControlsAndDropsEscapes) {
    platform::TeletypeWrite("ab\tc\r\nline\x1b[31mtwo\x1b]0;title\x07!\bZ\x01\n");
    EXPECT_EQ(Text(1, 1, 10), "ab      c ");
    EXPECT_EQ(Text(2, 1, 9), "linetwoZ ");  // the backspace let Z overwrite the "!"
    EXPECT_EQ(Cursor(), std::make_pair(3, 1));
    // An escape sequence split across two writes is still dropped whole.
    platform::TeletypeWrite("x\x1b[");
    platform::TeletypeWrite("1;2Hy\n");
    EXPECT_EQ(Text(3, 1, 3), "xy ");
    // UTF-8, also split across writes, shows as its CP437 glyph; what CP437 lacks as "?".
    platform::TeletypeWrite("\xe2\x96");
    platform::TeletypeWrite("\x93\xc3\xa9\xe2\x82\xac\n");
    EXPECT_EQ(harness::Ch(4, 1), 178);
    EXPECT_EQ(harness::Ch(4, 2), 130);
    EXPECT_EQ(harness::Ch(4, 3), '?');
}

}  // namespace
