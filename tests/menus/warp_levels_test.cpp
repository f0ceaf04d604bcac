// The Doom II and Hexen lists as the user sees them.
#include "menus/warp_levels.h"

#include <gtest/gtest.h>

#include "menus/one_game_fixture.h"

namespace {

// Shows the warp menu of Doom II and then Hexen, and reads sampled rows back from the screen: the
// list's text, padding and colours, the prompt, and the blank bars above and below.
class WarpLevels : public menus_test::OneGameTest {};

TEST_F(WarpLevels, EachNumberedListInItsTwoColumns) {
    const struct {
        GameKind kind;
        ScreenId screen;
        const char* rows[3][2];  // rows 3, 13 and 23 at columns 1 and 36
    } cases[] = {
        {GameKind::DoomII,
         ScreenId::WarpMenu,
         {{"1)  Entryway", "22) The Catacombs"},
          {"11) \"O\" of Destruction", "32) Grosse"},
          {"21) Nirvana", ""}}},
        {GameKind::Hexen,
         ScreenId::WarpMenu,
         {{"1)  Winnowing Hall", "22) Gibbet"},
          {"11) Sacred Grove", "32) Maze"},
          {"21) Castle of Grief", ""}}},
    };
    for (const auto& c : cases) {
        Show(c.kind, c.screen, {});
        EXPECT_EQ(harness::Text(1, 1, 35), "Which level do you want to warp to?");
        EXPECT_TRUE(harness::SpanIs(2, 1, 80, ' ', 0, 7));
        // Row r holds level r - 2 on the left and r + 19 on the right, so row 13 shows 11 and 32.
        const int rows[] = {3, 13, 23};
        for (int i = 0; i < 3; ++i) {
            const std::string left = c.rows[i][0];
            const std::string right = c.rows[i][1];
            const std::string line = harness::Row(rows[i]);
            EXPECT_EQ(line.substr(0, left.size()), left) << rows[i];
            // The left column is 35 wide: after the 12 characters of "1)  Entryway", 23 blanks
            // must follow.
            EXPECT_EQ(line.substr(left.size(), 35 - left.size()),
                      std::string(35 - left.size(), ' '));
            // Offsets count from 0, so 35 is screen column 36.
            EXPECT_EQ(line.substr(35, right.size()), right) << rows[i];
            EXPECT_EQ(harness::Fg(rows[i], 36), 0);
            EXPECT_EQ(harness::Bg(rows[i], 36), 7);
        }
        EXPECT_EQ(harness::Text(15, 36, 41), "Please enter a number, or ENTER to exit: ");
        // Row 17 is level 15, its name starting after the four-character number.
        EXPECT_EQ(harness::Text(17, 5, 15),
                  c.kind == GameKind::DoomII ? "Industrial Zone" : "Griffin Chapel ");
        EXPECT_TRUE(harness::SpanIs(24, 1, 80, ' ', 0, 7));
    }
}

}  // namespace
