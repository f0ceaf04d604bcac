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

// The choices of the menu being shown.
const ChoiceMenu* gChoices = nullptr;

void DrawChoiceMark() {
    const int markedRow = kFirstRow + gChoices->chosen() - 1;
    for (int r = kMarkRowsFrom; r <= kMarkRowsTo; ++r) PrintMarkCell(r, r == markedRow);
}

MenuOutcome Choose(int item) {
    WaitForButtonRelease();
    if (item > static_cast<int>(gChoices->names.size())) return GoTo(ScreenId::OtherOptions);
    gChoices->choose(item);
    DrawChoiceMark();
    return kStay;
}

MenuOutcome BackToOptions() {
    return GoTo(ScreenId::OtherOptions);
}

}  // namespace

std::vector<std::string> ChoiceMenuItems(const ChoiceMenu& choices) {
    std::vector<std::string> items(choices.names.begin(), choices.names.end());
    items.emplace_back("Return to options menu.");
    for (std::string& item : items) item.resize(kItemWidth, ' ');
    return items;
}

ScreenId RunChoiceMenu(const ChoiceMenu& choices) {
    gChoices = &choices;
    // Clicks count from x = 24 to 208: the items' last four columns take none.
    const Menu menu{.items = ChoiceMenuItems(choices),
                    .firstRow = kFirstRow,
                    .clickXBelow = 209,
                    .offRowClick = choices.offRowClick,
                    .act = Choose,
                    .escape = BackToOptions};

    MouseHidePointer();
    SetHiddenColours();
    platform::ClearScreen();
    DrawBackground();
    const int belowBox = menu.LastRow() + 1;
    PrintShadow(belowBox, 6, 32);
    for (int r = kFirstRow + 1; r <= belowBox; ++r) PrintShadow(r, 32, 33);
    // The title at column 4 casts its shadow two columns past its end.
    PrintShadow(8, 6, 5 + static_cast<int>(choices.title.size()));
    DrawChoiceMark();
    DrawMenuItems(menu);
    PrintAt(7, 4, choices.title);
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}
