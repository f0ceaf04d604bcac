// MOVE's arguments as a table of their own, and what a move reports to its caller: done,
// or the DOS error with the real reason, which the launch hands to the trap.
#include "platform/shell/move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/shell/shell_fixture.h"

namespace {

using Words = std::vector<std::string>;

TEST(ParseMove, SourcesBetweenCommasTheLastWordTheDestination) {
    const struct {
        const char* args;
        Words sources;
        const char* destination;
        const char* error;
    } cases[] = {
        {"A.TXT B.TXT", {"A.TXT"}, "B.TXT", ""},
        {"/Y A.TXT,B.TXT C:\\GAMES\\", {"A.TXT", "B.TXT"}, "C:\\GAMES\\", ""},
        {"/-y A.TXT ,B.TXT, C.TXT \\GAMES", {"A.TXT", "B.TXT", "C.TXT"}, "\\GAMES", ""},
        {"A.TXT /Y B.TXT", {"A.TXT"}, "B.TXT", ""},
        {"\"MY FILE.TXT\" \"C:\\DOOM2 BACKUP\\\"", {"MY FILE.TXT"}, "C:\\DOOM2 BACKUP\\", ""},
        {"", {}, "", "required parameter missing"},
        {"A.TXT", {}, "", "required parameter missing"},
        {"A.TXT \"\"", {}, "", "required parameter missing"},
        {", \\GAMES", {}, "\\GAMES", "required parameter missing"},
        {"/X A.TXT B.TXT", {}, "", "invalid switch - /X"},
        {"A.TXT /n B.TXT", {}, "", "invalid switch - /n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const platform::MoveRequest request = platform::ParseMove(c.args);
        EXPECT_EQ(request.error, c.error);
        if (*c.error != '\0') continue;  // what came before the error is of no use
        EXPECT_EQ(request.sources, c.sources);
        EXPECT_EQ(request.destination, c.destination);
    }
}

class MoveOutcome : public shell_test::ShellFixture {};

TEST_F(MoveOutcome, DoneOrTheFirstFailureWithItsReason) {
    tree.MakeDir("c/GAMES");
    // A directory where the file would go: the rename is refused.
    tree.MakeDir("c/LOCKED/A.TXT");
    Start();
    const struct {
        const char* command;
        const char* error;  // as Described gives it
    } cases[] = {
        {"MOVE A.TXT \\GAMES\\", ""},
        {"MOVE A.TXT,B.TXT \\GAMES", ""},
        {"MOVE A.TXT \\NODIR\\", "move C:\\A.TXT to \\NODIR\\ (C/NODIR): path not found"},
        {"MOVE A.TXT \\NODIR\\SUB\\",
         "move C:\\A.TXT to \\NODIR\\SUB\\ (C/NODIR/SUB): path not found"},
        {"MOVE A.TXT Q:\\",
         "move C:\\A.TXT to Q:\\ (WARPDECK_DRIVE_Q is not set): drive not ready"},
        {"MOVE A.TXT \\LOCKED\\", "move C:\\A.TXT to \\LOCKED\\ (C/LOCKED): permission denied"},
        {"MOVE NOPE.TXT \\GAMES\\", "move C:\\NOPE.TXT (C/NOPE.TXT): file not found"},
        // The files that can be moved are; the first that cannot is the outcome.
        {"MOVE NOPE.TXT,A.TXT \\GAMES\\", "move C:\\NOPE.TXT (C/NOPE.TXT): file not found"},
        {"MOVE *.LMP \\GAMES\\", "move C:\\*.LMP (C/*.LMP): file not found"},
        {"MOVE \\GAMES \\LOCKED\\", "move C:\\GAMES (C/GAMES): permission denied"},
        {"MOVE A.TXT,B.TXT C.TXT",
         "move C.TXT (C/C.TXT): cannot move multiple files to a single file"},
        {"MOVE /X A.TXT B.TXT", "move /X A.TXT B.TXT: invalid switch - /X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        tree.WriteFile("c/A.TXT", "a");
        tree.WriteFile("c/B.TXT", "b");
        EXPECT_EQ(shell_test::Described(platform::ShellRun(c.command)), c.error);
    }
    EXPECT_EQ(tree.ReadFile("c/GAMES/B.TXT"), "b");
}

// Across host file systems the move is a copy: a full disk is the reason, and the file
// stays where it was.
TEST_F(MoveOutcome, AFullDiskIsTheReason) {
    const std::string full = tree.MakeDir("full");
    const harness::ScopedTmpfs small(full, "size=4k");
    if (!small.mounted()) GTEST_SKIP() << small.why();
    tree.WriteFile("c/BIG.WAD", std::string(64 * 1024, 'w'));
    Start();
    platform::MapDrive('D', full);
    const platform::CommandOutcome outcome = platform::ShellRun("MOVE BIG.WAD D:\\");
    ASSERT_FALSE(outcome.Done());
    EXPECT_EQ(platform::DescribeError(*outcome.error),
              "move C:\\BIG.WAD to D:\\ (" + full + "): disk full");
    EXPECT_EQ(shell_test::Line(1), "Cannot move BIG.WAD - Disk full");
    EXPECT_TRUE(tree.Exists("c/BIG.WAD"));
}

}  // namespace
