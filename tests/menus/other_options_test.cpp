/*
 * Checks the options screen as a whole: its shadows, its redrawing after a submenu or prompt, and
 * its mouse handling, which is tested together with that of the difficulty and class menus. The
 * mouse tests share one table; a case's `to` script leads from the options screen to the menu
 * under test, and the test appends its own clicks. A check mark in column 2 tells whether a click
 * acted, and the title tells which menu is showing.
 */
#include "menus/other_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "menus/options_fixture.h"

namespace {

using namespace options_test;

class OtherOptionsTest : public OptionsTest {
  protected:
    // The options screen's shadows: below the item box on `belowRow`, right of it on
    // rows 11 to `rightLastRow`, below the title; and nothing beyond them.
    static void ExpectFrame(int belowRow, int rightLastRow, const std::string& name) {
        // The item box covers columns 4 to 41, so its shadow, shifted by two, covers 6 to 43.
        // belowRow is the row after the last item: 20 for Doom, whose return item is on row 19.
        EXPECT_TRUE(harness::SpanIs(belowRow, 6, 43, 176, 7, 0)) << name << harness::Dump();
        EXPECT_TRUE(harness::SpanIs(belowRow + 1, 1, 80, 178, 7, 0)) << name;
        // The right shadow is columns 42 and 43. For Heretic and Hexen it is followed down to row
        // 18, where it meets the shadow below the box.
        for (int r = 11; r <= rightLastRow; ++r) {
            EXPECT_TRUE(harness::SpanIs(r, 42, 43, 176, 7, 0)) << name << " row " << r;
            EXPECT_TRUE(harness::SpanIs(r, 44, 80, 178, 7, 0)) << name << " row " << r;
        }
        // Row 10 has no shadow on its right, because the shadow starts one row below the top of
        // the box.
        EXPECT_TRUE(harness::SpanIs(10, 42, 80, 178, 7, 0)) << name;
        EXPECT_TRUE(harness::SpanIs(8, 6, 29, 176, 7, 0)) << name;
        EXPECT_TRUE(harness::SpanIs(8, 30, 80, 178, 7, 0)) << name;
        EXPECT_TRUE(harness::SpanIs(8, 1, 5, 178, 7, 0)) << name;
    }
};

TEST_F(OtherOptionsTest, EachGameGetsItsMenuInItsFrame) {
    const struct {
        GameKind kind;
        int belowRow, rightLastRow;
        const char* firstItem;
    } games[] = {
        {GameKind::Doom, 20, 19, "Make enemies faster and tougher."},
        {GameKind::DoomII, 20, 19, "Make enemies faster and tougher."},
        {GameKind::Heretic, 18, 18, "Play Heretic without monsters."},
        {GameKind::Hexen, 18, 18, "Play Hexen without monsters."},
    };
    for (const auto& g : games) {
        Show(g.kind, ScreenId::OtherOptions);
        const std::string name(Traits(g.kind).displayName);
        ExpectFrame(g.belowRow, g.rightLastRow, name);
        // Reads 32 cells, the length of the longest first item, and cuts them to the length of the
        // expected one, so the padding is not compared.
        EXPECT_EQ(harness::Text(10, 4, 32).substr(0, std::string(g.firstItem).size()), g.firstItem)
            << name;
        EXPECT_TRUE(OnOptions()) << name;
        EXPECT_TRUE(harness::SpanIs(2, 1, 80, ' ', 7, 0)) << name;
    }
}

TEST_F(OtherOptionsTest, ComingBackRedrawsTheWholeScreenWithTheHighlightOnItemOne) {
    const struct {
        const char* name;
        GameKind kind;
        Script script;
        int belowRow, rightLastRow;
    } cases[] = {
        {"Doom, difficulty by ESC", GameKind::Doom, Downs(8).Enter().Down().Enter().Esc(), 20, 19},
        {"Doom II, difficulty by its return item", GameKind::DoomII,
         Downs(8).Enter().Then(Downs(5)).Enter(), 20, 19},
        {"Heretic, difficulty by a click on its return row", GameKind::Heretic,
         Downs(6).Enter().Click(X(4), Y(15)), 18, 18},
        {"Hexen, class by ESC", GameKind::Hexen, Downs(6).Enter().Esc(), 18, 18},
        {"Hexen, difficulty by ESC", GameKind::Hexen, Downs(5).Enter().Esc(), 18, 18},
        {"Doom, an empty answer to the create prompt", GameKind::Doom, Downs(6).Enter().Enter(), 20,
         19},
        {"Heretic, an empty answer to the read prompt", GameKind::Heretic, Downs(5).Enter().Enter(),
         18, 18},
        {"Hexen, an empty answer to the create prompt", GameKind::Hexen, Downs(3).Enter().Enter(),
         18, 18},
    };
    // The scripts leave the options screen from a lower row, such as row 18 for Doom's difficulty
    // item, and come back. The highlight must then be on row 10 again, not on the item that was
    // chosen.
    for (const auto& c : cases) {
        Show(c.kind, ScreenId::OtherOptions, c.script);
        EXPECT_TRUE(OnOptions()) << c.name << harness::Dump();
        EXPECT_TRUE(Highlighted(10)) << c.name;
        for (int r = 11; r <= c.belowRow - 1; ++r) {
            EXPECT_EQ(harness::Bg(r, 4), 7) << c.name << " row " << r;
        }
        // The same frame as on first entry: nothing of the submenu or the prompt may stay where
        // the shadows and the background belong.
        ExpectFrame(c.belowRow, c.rightLastRow, c.name);
    }
}

// One menu of the options screen, as the mouse sees it.
struct MouseCase {
    const char* name;
    GameKind kind;
    Script to;  // from the options screen to the menu
    const char* title;
    int lastX;   // the click span is x = 24 to lastX
    int actRow;  // a click here marks this row
    int returnRow;
    bool returnsToMainMenu;  // else to the options screen
    int markedAtStart;       // 0 for none
    bool offRowActs;         // a click in the span beside the rows acts on the highlight
};

// The last x is the left edge of the item's last column: 320 = 8 * 40 is column 41, and 208 = 8 *
// 26 is column 27. The row in actRow must differ from the one in markedAtStart, or a mark there
// would not prove that the click acted.
const MouseCase kMouseCases[] = {
    {"Doom options", GameKind::Doom, {}, kOptionsTitle, 320, 10, 19, true, 0, false},
    {"Heretic options", GameKind::Heretic, {}, kOptionsTitle, 320, 12, 17, true, 0, false},
    {"Hexen options", GameKind::Hexen, {}, kOptionsTitle, 320, 11, 17, true, 0, false},
    {"difficulty", GameKind::Doom, Downs(8).Enter(), kDifficultyTitle, 208, 11, 15, false, 12,
     false},
    {"class", GameKind::Hexen, Downs(6).Enter(), kClassTitle, 208, 11, 13, false, 10, true},
};

TEST_F(OtherOptionsTest, ClicksActWithinTheSpanOnly) {
    for (const MouseCase& c : kMouseCases) {
        // Both ends of the span with the unit just outside: 23 misses and 24 acts, lastX acts and
        // lastX + 1 misses. The right button is tried at lastX and must work like the left.
        const struct {
            int x;
            unsigned buttons;
            bool acts;
        } presses[] = {{23, harness::kLeft, false},
                       {24, harness::kLeft, true},
                       {c.lastX, harness::kRight, true},
                       {c.lastX + 1, harness::kLeft, false}};
        for (const auto& p : presses) {
            Show(c.kind, ScreenId::OtherOptions,
                 Script().Then(c.to).Click(p.x, Y(c.actRow), p.buttons));
            EXPECT_TRUE(Titled(c.title)) << c.name << " x=" << p.x << harness::Dump();
            EXPECT_EQ(Marked(c.actRow), p.acts) << c.name << " x=" << p.x;
        }
    }
}

TEST_F(OtherOptionsTest, TheReturnRowLeavesOnlyAfterTheRelease) {
    for (const MouseCase& c : kMouseCases) {
        // The button goes down on the return row and the pointer moves while it is held, so the
        // menu must still be there.
        Show(c.kind, ScreenId::OtherOptions,
             Script()
                 .Then(c.to)
                 .Press(X(10), Y(c.returnRow))
                 .MouseAt(X(30), Y(c.returnRow), harness::kLeft));
        EXPECT_TRUE(Titled(c.title)) << c.name << " left while the button was down";

        // The release comes far from the row, at column 60 of row 22, and still completes the
        // return: the press has settled which row was meant.
        Show(c.kind, ScreenId::OtherOptions,
             Script().Then(c.to).Press(X(10), Y(c.returnRow)).Release(X(60), Y(22)));
        EXPECT_EQ(c.returnsToMainMenu ? OnMainMenu() : OnOptions(), true)
            << c.name << harness::Dump();
    }
}

TEST_F(OtherOptionsTest, AClickActsOnItsRowWhateverIsHighlighted) {
    for (const MouseCase& c : kMouseCases) {
        // The highlight is first moved to the return row, nine steps down for Doom's row 19. The
        // click must mark its own row without leaving the menu or moving the highlight.
        Show(c.kind, ScreenId::OtherOptions,
             Script().Then(c.to).Then(Downs(c.returnRow - 10)).Click(X(10), Y(c.actRow)));
        EXPECT_TRUE(Titled(c.title)) << c.name << harness::Dump();
        EXPECT_TRUE(Marked(c.actRow)) << c.name;
        EXPECT_TRUE(Highlighted(c.returnRow)) << c.name;
    }
}

TEST_F(OtherOptionsTest, ClicksBesideTheRowsAreIgnoredExceptOnTheClassMenu) {
    for (const MouseCase& c : kMouseCases) {
        if (c.offRowActs) continue;
        // These are the row above the items, the row just below them and one further down; X(10) =
        // 72 lies inside the click span, so it is the row alone that rules the click out.
        for (int row : {9, c.returnRow + 1, 22}) {
            Show(c.kind, ScreenId::OtherOptions, Script().Then(c.to).Click(X(10), Y(row)));
            EXPECT_TRUE(Titled(c.title)) << c.name << " row " << row;
            for (int r = 10; r <= c.returnRow; ++r) {
                // Just the mark from the start may show. A markedAtStart of 0 matches no row from
                // 10 on, so there no mark is allowed.
                EXPECT_EQ(Marked(r), r == c.markedAtStart) << c.name << " row " << r;
            }
        }
    }
}

}  // namespace
