#include "platform/dos/errors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DescribeError, DosTextIsCp437HostTextUtf8AndNeitherActsOnTheTerminal) {
    const struct {
        platform::DosError error;
        std::string line;
    } cases[] = {
        {{"open", "C:\\GAMES\\CAF\x82", "path not found", "/home/u/games/caf\xc3\xa9"},
         "open C:\\GAMES\\CAF\xc3\xa9 (/home/u/games/caf\xc3\xa9): path not found"},
        // ESC, a byte that is no UTF-8, and the C1 control CSI in its UTF-8 form.
        {{"delete", "C:\\A\x1b[2J", "file not found", "/a\x1b[2J/\xff/\xc2\x9b"},
         "delete C:\\A\\x1b[2J (/a\\x1b[2J/\\xff/\\xc2\\x9b): file not found"},
        // Lead bytes each cut short by the next, before a whole character (U+0406).
        {{"open", "C:\\X", "path not found", "/x/\xd0\xd1\xf1\xd0\x86"},
         "open C:\\X (/x/\\xd0\\xd1\\xf1\xd0\x86): path not found"},
        {{"open", "D:\\X", "drive not ready", "WARPDECK_DRIVE_D is not set"},
         "open D:\\X (WARPDECK_DRIVE_D is not set): drive not ready"},
        // A file number names no path.
        {{"read", "#3", "bad file number"}, "read #3: bad file number"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DescribeError(c.error), c.line);
    }
}

}  // namespace
