// DIR's arguments as a table of their own, and what a listing reports to its caller.
#include "platform/shell/dir.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/shell/shell_fixture.h"

namespace {

// A slash starts a switch even with no blank before it, so "C:\GAMES/W" splits into the path
// C:\GAMES and /W, while "/WP" is one unknown switch and not two known ones.
TEST(ParseDir, SwitchesAndOnePathInEveryForm) {
    const struct {
        const char* args;
        bool wide;
        bool pause;
        const char* path;
        // ParseDir's message begins in lower case and names the switch in upper case: "/W/q" gives
        // "invalid switch - /Q".
        const char* error;
    } cases[] = {
        {"", false, false, "", ""},
        {"/W", true, false, "", ""},
        {"/w/p", true, true, "", ""},
        {" /P   /W ", true, true, "", ""},
        {"C:\\GAMES/W", true, false, "C:\\GAMES", ""},
        {"*.WAD /p", false, true, "*.WAD", ""},
        {"\"C:\\DOOM2 BACKUP\\*.WAD\" /W", true, false, "C:\\DOOM2 BACKUP\\*.WAD", ""},
        {"A B", false, false, "A", "too many parameters - B"},
        {"/W A B/P", true, false, "A", "too many parameters - B"},
        {"/X", false, false, "", "invalid switch - /X"},
        {"/W/q", true, false, "", "invalid switch - /Q"},
        {"/WP", false, false, "", "invalid switch - /WP"},
        {"/", false, false, "", "invalid switch - /"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const platform::DirRequest request = platform::ParseDir(c.args);
        EXPECT_EQ(request.error, c.error);
        // The path is compared on errors too: "A B" must still report A, the word before the one
        // too many.
        EXPECT_EQ(request.path, c.path);
        if (*c.error != '\0') continue;  // what came before the error is of no use
        EXPECT_EQ(request.wide, c.wide);
        EXPECT_EQ(request.pause, c.pause);
    }
}

class DirOutcome : public shell_test::ShellFixture {};

// The directory exists on disk as "games", so a mask without a match there gives "File not found",
// and the missing \NOPE gives "Path not found".
TEST_F(DirOutcome, DoneWhenItListedElseTheDosErrorAndTheLineDosPrints) {
    tree.WriteFile("c/games/DOOM2.WAD", "IWAD");
    Start();
    const struct {
        const char* command;
        const char* line;   // the line the command ends with
        const char* error;  // as Described gives it
    } cases[] = {
        {"DIR /W \\GAMES", "", ""},
        {"DIR \\GAMES\\*.LMP", "File not found",
         "list C:\\GAMES\\*.LMP (C/games/*.LMP): file not found"},
        {"DIR \\NOPE\\", "Path not found", "list C:\\NOPE (C/NOPE): path not found"},
        {"DIR Q:", "Invalid drive specification",
         "list Q:\\ (WARPDECK_DRIVE_Q is not set): drive not ready"},
        {"DIR /X", "Invalid switch - /X", "list /X: invalid switch - /X"},
        {"DIR A B", "Too many parameters - B", "list A B: too many parameters - B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(shell_test::Described(platform::ShellRun(c.command)), c.error);
        // An empty line means no check: a finished listing ends with the free bytes, which differ
        // between disks.
        if (*c.line != '\0') {
            // The cases share one screen, so the line is found from the cursor, which rests on the
            // row below it.
            EXPECT_EQ(shell_test::Line(platform::Screen().row - 1), c.line);
        }
    }
}

}  // namespace
