#include "menus/choice_menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "menus/options_fixture.h"

namespace {

using namespace options_test;

// One choice menu as first entered, and where its box and shadows fall.
struct LayoutCase {
    const char* name;
    GameKind kind;
    ScreenId screen;
    int markedRow;       // the choice in force by default
    int shadowRow;       // the shadow below the box
    int titleShadowEnd;  // the last column of the shadow below the title
    const char* title;
    std::vector<std::string> items;  // from row 10, the return item last
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

const LayoutCase kLayouts[] = {
    {.name = "Difficulty",
     .kind = GameKind::Doom,
     .screen = ScreenId::DifficultyMenu,
     .markedRow = 12,
     .shadowRow = 16,
     .titleShadowEnd = 36,
     .title = kDifficultyTitle,
     .items = {"I'm too young to die.", "Hey, not too rough.", "Hurt me plenty.", "Ultra-Violence.",
               "NIGHTMARE!", "Return to options menu."}},
    {.name = "HexenClass",
     .kind = GameKind::Hexen,
     .screen = ScreenId::HexenClassMenu,
     .markedRow = 10,
     .shadowRow = 14,
     .titleShadowEnd = 37,
     .title = kClassTitle,
     .items = {"Fighter.", "Cleric.", "Mage.", "Return to options menu."}},
};

class ChoiceMenuLayout : public OptionsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ChoiceMenuLayout, TheChoiceInForceIsMarkedAndTheHighlightStartsOnTheFirst) {
    const LayoutCase& c = GetParam();
    Show(c.kind, c.screen);
    EXPECT_TRUE(Titled(c.title)) << harness::Dump();
    for (size_t k = 0; k < c.items.size(); ++k) {
        const int row = 10 + static_cast<int>(k);
        EXPECT_EQ(harness::Text(row, 4, 28), c.items[k] + std::string(28 - c.items[k].size(), ' '));
        if (row == 10) continue;
        // Items off the highlight are black on grey, the marked one too.
        EXPECT_EQ(harness::Fg(row, 4), 0) << row;
        EXPECT_EQ(harness::Bg(row, 4), 7) << row;
    }
    EXPECT_TRUE(Marked(c.markedRow));
    for (int r = 10; r <= c.shadowRow; ++r) {
        if (r != c.markedRow) {
            EXPECT_TRUE(Unmarked(r)) << r;
        }
    }
    EXPECT_TRUE(Highlighted(10));
    // Shadows: below the box, right of it, below the title.
    EXPECT_TRUE(harness::SpanIs(c.shadowRow, 6, 32, 176, 7, 0)) << harness::Dump();
    for (int r = 11; r <= c.shadowRow; ++r) {
        EXPECT_TRUE(harness::SpanIs(r, 32, 33, 176, 7, 0)) << r;
    }
    EXPECT_TRUE(harness::SpanIs(10, 32, 33, 178, 7, 0));
    EXPECT_TRUE(harness::SpanIs(8, 6, c.titleShadowEnd, 176, 7, 0));
    EXPECT_EQ(harness::Ch(8, c.titleShadowEnd + 1), 178);
    EXPECT_TRUE(harness::SpanIs(c.shadowRow + 1, 1, 80, 178, 7, 0));
}

INSTANTIATE_TEST_SUITE_P(Menus, ChoiceMenuLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
