#include "ui/menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "harness/harness.h"
#include "ui/mouse.h"

namespace {

using harness::Script;

// A small menu of three items on rows 5 to 7, columns 4 to 13 (x 24 to 104).
std::vector<int> gActed;

MenuOutcome RecordAndStay(const Menu&, int item) {
    gActed.push_back(item);
    return kStay;
}
MenuOutcome RecordAndLeave(const Menu&, int item) {
    gActed.push_back(item);
    return GoTo(ScreenId::ExitScreen);
}
MenuOutcome LeaveOnEscape(const Menu&) {
    return GoTo(ScreenId::GameSelection);
}

Menu SmallMenu(MenuOutcome (*act)(const Menu&, int) = RecordAndStay) {
    Menu menu;
    menu.items = {"First     ", "Second    ", "Third     "};
    menu.firstRow = 5;
    menu.itemColumn = 4;
    menu.clickXAbove = 23;
    menu.clickXBelow = 105;
    menu.act = act;
    menu.escape = LeaveOnEscape;
    return menu;
}

struct MenuRun {
    bool ended = false;  // false: the script ran out while the menu waited
    ScreenId next = ScreenId::MainMenu;
};

MenuRun RunSmallMenu(const Script& script, const Menu& menu = SmallMenu()) {
    gActed.clear();
    harness::StartHeadless(script);
    DrawMenuItems(menu);
    HighlightFirstItem(menu);
    MenuRun run;
    try {
        run.next = RunMenuLoop(menu);
        run.ended = true;
    } catch (const platform::ScriptEnded&) {
    }
    return run;
}

int HighlightedRow() {
    for (int r = 5; r <= 7; ++r) {
        if (harness::Fg(r, 4) == 15 && harness::Bg(r, 4) == 0) return r;
    }
    return 0;
}

TEST(MenuLoop, ArrowsStopAtTheEndsAndEnterActsOnTheHighlight) {
    RunSmallMenu(Script().Up());
    EXPECT_EQ(HighlightedRow(), 5);
    RunSmallMenu(Script().Down().Down().Down().Down());
    EXPECT_EQ(HighlightedRow(), 7);
    EXPECT_EQ(harness::Fg(5, 4), 0);
    EXPECT_EQ(harness::Bg(5, 4), 7);
    RunSmallMenu(Script().Down().Enter());
    EXPECT_EQ(gActed, std::vector<int>{2});
    const MenuRun run = RunSmallMenu(Script().Esc());
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.next, ScreenId::GameSelection);
}

TEST(MenuLoop, AClickActsAfterReleaseOnTheClickedRowWhateverIsHighlighted) {
    // Pressed on row 7, released elsewhere: the row of the press counts.
    const MenuRun pressed = RunSmallMenu(Script().Press(24, RowY(7)), SmallMenu(RecordAndLeave));
    EXPECT_FALSE(pressed.ended);
    EXPECT_TRUE(gActed.empty());  // still held: nothing yet
    const MenuRun run = RunSmallMenu(Script().Down().Press(104, RowY(7)).Release(300, 150),
                                     SmallMenu(RecordAndLeave));
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.next, ScreenId::ExitScreen);
    EXPECT_EQ(gActed, std::vector<int>{3});
    EXPECT_EQ(HighlightedRow(), 6);  // the highlight did not follow the click
}

TEST(MenuLoop, ClicksOutsideTheSpanOrRowsDoNothing) {
    RunSmallMenu(Script()
                     .Click(23, RowY(5))
                     .Click(105, RowY(5))
                     .Click(24, RowY(4))
                     .Click(24, RowY(8))
                     .Click(60, RowY(6), harness::kMiddle));
    EXPECT_TRUE(gActed.empty());
    RunSmallMenu(Script().Click(60, RowY(6), harness::kRight));
    EXPECT_EQ(gActed, std::vector<int>{2});
}

TEST(MenuLoop, HoldingTheButtonActsOnce) {
    RunSmallMenu(
        Script().Press(30, RowY(5)).Press(31, RowY(5)).Press(40, RowY(6)).Release(40, RowY(6)));
    EXPECT_EQ(gActed, std::vector<int>{1});
}

// A terminal whose own menu takes a press never reports its release: keys still work (the
// press does nothing), and so does the next click, on the row it was made on.
TEST(MenuLoop, AReleaseThatNeverComesLocksNothing) {
    MenuRun run = RunSmallMenu(Script().Press(60, RowY(5), harness::kRight).Down().Enter());
    EXPECT_EQ(HighlightedRow(), 6);
    EXPECT_EQ(gActed, std::vector<int>{2});
    run = RunSmallMenu(Script()
                           .Press(60, RowY(5), harness::kRight)
                           .MouseAt(60, RowY(7), harness::kLeft | harness::kRight)
                           .Release(60, RowY(7))
                           .Esc());
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(gActed, std::vector<int>{3});
}

TEST(MenuLoop, AKeyIsAKeyWhereverThePointerIs) {
    RunSmallMenu(Script().MouseAt(30, RowY(7)).Enter());
    EXPECT_EQ(gActed, std::vector<int>{1});
}

TEST(MenuLoop, OffRowClicksCanActOnTheHighlight) {
    Menu menu = SmallMenu();
    menu.offRowClick = OffRowClick::ActOnHighlight;
    RunSmallMenu(Script().Down().Click(30, RowY(12)), menu);
    EXPECT_EQ(gActed, std::vector<int>{2});
    // Such a press acts, so it waits for the release like a press on an item.
    RunSmallMenu(Script().Down().Press(30, RowY(12)), menu);
    EXPECT_TRUE(gActed.empty());
}

// Hot keys come before the arrows, ESC and Enter (upper-cased when the menu says so), and
// further click areas are asked about presses outside the items' span.
std::optional<MenuOutcome> HotX(const Menu&, std::string_view key) {
    if (key == "X") return GoTo(ScreenId::LaunchGame);
    if (key == harness::key::kDown) return kStay;  // a menu may take even an arrow itself
    return std::nullopt;
}
std::optional<MenuOutcome> RightHalf(const Menu&, int x, int y) {
    if (x >= 320 && y == RowY(6)) return GoTo(ScreenId::ExitScreen);
    return std::nullopt;
}

TEST(MenuLoop, HotKeysAndFurtherClickAreas) {
    Menu menu = SmallMenu();
    menu.upperCaseKeys = true;
    menu.hotKey = HotX;
    menu.extraClick = RightHalf;
    MenuRun run = RunSmallMenu(Script().Down().Key("x"), menu);
    EXPECT_EQ(HighlightedRow(), 5);  // the hook took Down
    EXPECT_EQ(run.next, ScreenId::LaunchGame);
    run = RunSmallMenu(Script().Click(320, RowY(7)).Click(400, RowY(6)), menu);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.next, ScreenId::ExitScreen);
    EXPECT_TRUE(gActed.empty());
}

// Each hook is handed the menu it serves, and through it the menu's own data: two menus on
// one set of hooks each answer with their own.
struct Targets {
    ScreenId onItem;
    ScreenId onEscape;
};
MenuOutcome ToItemTarget(const Menu& menu, int) {
    return GoTo(ContextOf<Targets>(menu).onItem);
}
MenuOutcome ToEscapeTarget(const Menu& menu) {
    return GoTo(ContextOf<Targets>(menu).onEscape);
}

TEST(MenuLoop, HooksReadTheirMenusOwnContext) {
    const Targets first = {ScreenId::LaunchGame, ScreenId::GameSelection};
    const Targets second = {ScreenId::PwadScreen, ScreenId::ExitScreen};
    for (const Targets* targets : {&first, &second}) {
        Menu menu = SmallMenu();
        menu.context = targets;
        menu.act = ToItemTarget;
        menu.escape = ToEscapeTarget;
        EXPECT_EQ(RunSmallMenu(Script().Enter(), menu).next, targets->onItem);
        EXPECT_EQ(RunSmallMenu(Script().Click(30, RowY(6)), menu).next, targets->onItem);
        EXPECT_EQ(RunSmallMenu(Script().Esc(), menu).next, targets->onEscape);
    }
}

}  // namespace
