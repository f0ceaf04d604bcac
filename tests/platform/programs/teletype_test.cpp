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
// SGR as ANSI.SYS shows it, from grey on black: each sequence, then a character whose
// attribute is looked at. Reverse is black on grey and conceal black on black, each
// keeping the bright and blink bits; the resets bring back the colours set before.
TEST_F(Teletype, RenditionsAreShownAsAnsiSysShowsThem) {
    const struct {
        const char* sgr;
        uint8_t attr;
    } cases[] = {
        {"", 0x07},     {"31", 0x04},    {"1;31", 0x0C},    {"91", 0x0C},
        {"44", 0x17},   {"104", 0x17},   {"5", 0x87},       {"5;25", 0x07},
        {"7", 0x70},    {"1;7", 0x78},   {"31;44;7", 0x70}, {"31;44;7;27", 0x14},
        {"8", 0x00},    {"1;5;8", 0x88}, {"32;8;28", 0x02}, {"1;5;7;0", 0x07},
        {"7;31", 0x70}, {"91;22", 0x0C}, {"1;22", 0x07},    {"31;39;41;49", 0x07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sgr);
        harness::StartHeadless({});
        platform::TeletypeStart();
        platform::TeletypeWrite(std::string("\x1b[") + c.sgr + "mX");
        EXPECT_EQ(platform::CellAt(1, 1).attr, c.attr);
    }
}

}  // namespace
