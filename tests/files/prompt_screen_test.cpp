/*
 * Runs PromptScreen on scripted typing and checks both the returned text and the cells of the two
 * boxes. With n prompt lines, the prompt box fills rows 4 to 3 + n and the input box rows 6 + n to
 * 8 + n, each with its shadow on the row below. For n = 2 the typed text therefore stands on row
 * 9.
 */
#include "files/prompt_screen.h"

#include <gtest/gtest.h>

#include "harness/program.h"
#include "ui/screen_kit.h"

namespace {

using harness::Ch;
using harness::Script;
using harness::SpanIs;

class PromptScreenTest : public harness::ProgramTest {};

// The layout for one, two and three lines in both variants: the boxes move down with the
// number of lines, the shadows start at the variant's columns.
TEST_F(PromptScreenTest, DrawsBoxesAndShadowsAndReturnsTheLineAsTyped) {
    struct Case {
        int lines;
        PromptVariant variant;
        int promptShadowFrom;
        int inputShadowFrom;
    };
    const Case cases[] = {
        {1, PromptVariant::Standard, 9, 4},
        {2, PromptVariant::Standard, 9, 4},
        {3, PromptVariant::Standard, 9, 4},
        {2, PromptVariant::ParameterFile, 8, 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Each line is one repeated letter, 66 wide to fill columns 7 to 72, so swapped or shifted
        // lines would show.
        for (int k = 0; k < c.lines; ++k) lines.push_back(std::string(66, 'a' + k));
        StartHost(Script().Line("doom1"));
        EXPECT_EQ(PromptScreen(lines, c.variant), "doom1");
        const int n = c.lines;
        for (int k = 0; k < n; ++k) {
            EXPECT_TRUE(SpanIs(4 + k, 7, 72, 'a' + k, 0, 7)) << n;
            EXPECT_EQ(Ch(4 + k, 6), kBackgroundChar);
        }
        EXPECT_TRUE(SpanIs(4 + n, c.promptShadowFrom, 74, kShadowChar, 7, 0)) << n;
        // The cell left of the shadow must still be background, which pins the exact column where
        // the shadow starts.
        EXPECT_EQ(Ch(4 + n, c.promptShadowFrom - 1), kBackgroundChar);
        // The side shadow starts one row below the top of the box; with n = 1 that is row 5 alone.
        for (int row = 5; row <= 4 + n; ++row) EXPECT_TRUE(SpanIs(row, 73, 74, kShadowChar, 7, 0));
        EXPECT_TRUE(SpanIs(6 + n, 2, 77, ' ', 0, 7));
        EXPECT_EQ(harness::Text(7 + n, 3, 6), "doom1 ");
        EXPECT_TRUE(SpanIs(8 + n, 2, 77, ' ', 0, 7));
        EXPECT_TRUE(SpanIs(9 + n, c.inputShadowFrom, 79, kShadowChar, 7, 0)) << n;
        EXPECT_EQ(Ch(9 + n, c.inputShadowFrom - 1), kBackgroundChar);
        for (int row = 7 + n; row <= 9 + n; ++row)
            EXPECT_TRUE(SpanIs(row, 78, 79, kShadowChar, 7, 0));
        EXPECT_EQ(harness::Fg(7 + n, 3), 0);
        EXPECT_EQ(harness::Bg(7 + n, 3), 7);
    }
}

TEST_F(PromptScreenTest, EnterAloneGivesAnEmptyLine) {
    StartHost(Script().Enter());
    EXPECT_EQ(PromptScreen({std::string(66, ' ')}, PromptVariant::Standard), "");
}

}  // namespace
