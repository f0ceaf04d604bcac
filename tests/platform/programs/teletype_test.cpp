#include "platform/programs/teletype.h"

#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/console/screen.h"

namespace {

using harness::Text;

class Teletype : public ::testing::Test {
  protected:
    void SetUp() override {
        harness::StartHeadless({});
        platform::TeletypeStart();
    }
    static std::pair<int, int> Cursor() {
        return {platform::Screen().row, platform::Screen().column};
    }
};

TEST_F(Teletype, HandlesControlsAndDropsEscapes) {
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
