/*
 * Builds one menu from an options table and runs it until a leave item or escape names the next
 * screen. Item order carries meaning: ItemsOf puts toggles before leaves, and DrawToggleMarks and
 * Choose rely on that to match positions to table entries. The table travels as the menu's
 * context, while the flags themselves live in LaunchSettings.
 */
#include "menus/options_menus.h"

#include "core/records.h"
#include "menus/check_marks.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr size_t kItemWidth = 38;
constexpr std::string_view kTitle = "Please choose an option.";

std::string Padded(std::string text) {
    // Cuts a longer text as well as filling a shorter one, so items match the width given to the
    // shadow.
    text.resize(kItemWidth, ' ');
    return text;
}

std::vector<std::string> ItemsOf(const OptionsTable& table) {
    std::vector<std::string> items;
    for (const OptionToggle& toggle : table.toggles) {
        std::string text(toggle.text);
        if (!toggle.afterName.empty()) {
            text += ActiveGame.displayName + std::string(toggle.afterName) + ActiveGame.namePad;
        }
        items.push_back(Padded(text));
    }
    for (const OptionLeave& leave : table.leaves) {
        items.push_back(Padded(std::string(leave.text)));
    }
    return items;
}

// Each toggle's mark beside its item.
void DrawToggleMarks(const Menu& menu) {
    const OptionsTable& table = ContextOf<OptionsTable>(menu);
    for (size_t k = 0; k < table.toggles.size(); ++k) {
        PrintMarkCell(menu.firstRow + static_cast<int>(k),
                      LaunchSettings.*table.toggles[k].flag == 1);
    }
    SetHighlightColours();
}

// A toggle flips its flag at once and the menu stays; nothing is undone on leaving.
MenuOutcome Choose(const Menu& menu, int item) {
    const OptionsTable& table = ContextOf<OptionsTable>(menu);
    WaitForButtonRelease();
    SetNormalColours();
    // Items count from 1. With three toggles, item 2 gives k = 1, the second toggle; item 5 gives
    // k = 4, so leaf 4 - 3 = 1, the second.
    const size_t k = static_cast<size_t>(item - 1);
    if (k < table.toggles.size()) {
        int& flag = LaunchSettings.*table.toggles[k].flag;
        // Any value but 1 counts as off, as in DrawToggleMarks, so it becomes 1.
        flag = flag == 1 ? 0 : 1;
        DrawToggleMarks(menu);
        return kStay;
    }
    MouseHidePointer();
    return GoTo(table.leaves[k - table.toggles.size()].next);
}

MenuOutcome BackToMainMenu(const Menu&) {
    MouseHidePointer();
    return GoTo(ScreenId::MainMenu);
}

}  // namespace

ScreenId OptionsMenu(const OptionsTable& table) {
    // Items from row 10 at column 4, the menu defaults; clicks count from x = 24 to 320,
    // columns 4 to 41, the items' width.
    const Menu menu{.items = ItemsOf(table),
                    .clickXBelow = 321,
                    .context = &table,
                    .act = Choose,
                    .escape = BackToMainMenu};

    PrintItemsShadow(menu, kItemWidth);
    DrawMenuItems(menu);
    PrintTitle(kTitle);
    DrawToggleMarks(menu);
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}

std::vector<std::string> OptionsMenuItems() {
    return ItemsOf(ActiveTraits().options);
}
