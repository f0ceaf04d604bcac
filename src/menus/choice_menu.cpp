/*
 * Runs a menu whose caller supplies the names and two functions, one that reads the choice in
 * force and one that stores it. The ChoiceMenu reaches the handlers as the menu's context. Taking
 * a choice stores it, then reads it back to place the mark, so the mark shows what was really
 * kept.
 */
#include "menus/choice_menu.h"

#include <string>
#include <vector>

#include "menus/check_marks.h"
#include "platform/console/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr int kFirstRow = 10;
constexpr size_t kItemWidth = 28;
// The mark column is cleared on these rows before the mark is drawn again.
constexpr int kMarkRowsFrom = 10;
constexpr int kMarkRowsTo = 14;

void DrawChoiceMark(const ChoiceMenu& choices) {
    // Choice 3 marks row 12. With none in force the result is row 9, above the loop's range, so
    // the whole column is cleared.
    const int markedRow = kFirstRow + choices.chosen() - 1;
    for (int r = kMarkRowsFrom; r <= kMarkRowsTo; ++r) PrintMarkCell(r, r == markedRow);
}

MenuOutcome Choose(const Menu& menu, int item) {
    const ChoiceMenu& choices = ContextOf<ChoiceMenu>(menu);
    WaitForButtonRelease();
    // Items count from 1: with three names, item 4 is the way back and must not reach choose().
    if (item > static_cast<int>(choices.names.size())) return GoTo(choices.back);
    choices.choose(item);
    DrawChoiceMark(choices);
    if (choices.drawNote != nullptr) choices.drawNote();
    return kStay;
}

MenuOutcome Back(const Menu& menu) {
    return GoTo(ContextOf<ChoiceMenu>(menu).back);
}

}  // namespace

std::vector<std::string> ChoiceMenuItems(const ChoiceMenu& choices) {
    std::vector<std::string> items(choices.names.begin(), choices.names.end());
    items.emplace_back(choices.backText);
    // Also cuts a name longer than 28, which keeps the items as wide as their shadow.
    for (std::string& item : items) item.resize(kItemWidth, ' ');
    return items;
}

ScreenId RunChoiceMenu(const ChoiceMenu& choices) {
    // Clicks count from x = 24 to 208: the items' last four columns take none.
    const Menu menu{.items = ChoiceMenuItems(choices),
                    .firstRow = kFirstRow,
                    .clickXBelow = 209,
                    .offRowClick = choices.offRowClick,
                    .context = &choices,
                    .act = Choose,
                    .escape = Back};

    MouseHidePointer();
    SetHiddenColours();
    platform::ClearScreen();
    DrawBackground();
    PrintItemsShadow(menu, kItemWidth);
    DrawChoiceMark(choices);
    DrawMenuItems(menu);
    PrintTitle(choices.title);
    if (choices.drawNote != nullptr) choices.drawNote();
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}
