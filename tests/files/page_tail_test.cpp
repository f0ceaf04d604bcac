/*
 * Compares two ways of showing the same lines: each printed straight to the screen, and each fed
 * in pieces to a PageTail that draws once, in Show. The printed screen serves as the expected
 * result, so cells, row and column are compared without any layout written out by hand. Fixed
 * cases sit on the row and scroll limits, and random texts cover the lengths between them.
 */
#include "files/page_tail.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

// The screen and cursor after printing the lines from row 1 on a cleared grey screen, once
// through the screen itself and once through a PageTail fed in pieces of `piece` bytes.
void ExpectSameScreen(const std::vector<std::string>& lines, size_t piece) {
    harness::StartHeadless({});
    SetItemColours();
    platform::ClearScreen();
    for (const std::string& line : lines) platform::PrintLine(line);
    const platform::ScreenState printed = platform::Screen();

    // A fresh start drops what was printed above. This pass makes no ClearScreen call, so the
    // comparison also covers the rows Show leaves without text.
    harness::StartHeadless({});
    SetItemColours();
    PageTail tail;
    for (const std::string& line : lines) {
        // An empty line makes no Add call, just EndLine. A piece of 0 would loop for ever on other
        // lines.
        for (size_t at = 0; at < line.size(); at += piece) tail.Add(line.substr(at, piece));
        tail.EndLine();
    }
    tail.Show();
    const platform::ScreenState shown = platform::Screen();
    EXPECT_TRUE(shown.cells == printed.cells) << harness::Dump();
    EXPECT_EQ(shown.row, printed.row);
    EXPECT_EQ(shown.column, printed.column);
}

TEST(PageTail, LeavesWhatPrintingEveryLineLeaves) {
    const std::string row(80, 'r');
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"nothing", {}},
        {"one empty line", {""}},
        {"three lines", {"first", "", "third"}},
        {"80 and 81 characters", {row, row + "x", "after"}},
        {"24 rows, no scroll", std::vector<std::string>(24, "line")},
        {"25 rows, one scroll", std::vector<std::string>(25, "line")},
        {"a line of 100 rows and a bit", {"top", std::string(8000, 'a') + "tail", "end"}},
        {"a line of exactly 30 rows", {std::string(2400, 'b')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With 80-column rows, 7 splits across row ends, 80 is one row, 1920 is 24 rows, and
        // 100000 passes each line whole.
        for (size_t piece : {1u, 7u, 80u, 1920u, 100000u}) ExpectSameScreen(c.lines, piece);
    }
}

TEST(PageTail, RandomTextsMatchPrinting) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(15);
    for (int round = 0; round < 100; ++round) {
        std::vector<std::string> lines(random() % 40);
        for (std::string& line : lines) {
            const size_t length = random() % 4 == 0 ? random() % 5000 : random() % 170;
            for (size_t i = 0; i < length; ++i) line += static_cast<char>('a' + random() % 26);
        }
        ExpectSameScreen(lines, 1 + random() % 300);
        if (HasFailure()) break;
    }
}

}  // namespace
