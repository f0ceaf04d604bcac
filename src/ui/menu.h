// The one menu loop. A menu is data: its items, where they stand, the span of x in which
// a click picks an item row, and a few hooks for what differs between menus.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/screen_id.h"

// What an action answers: stay in the menu, or go to another screen.
struct MenuOutcome {
    bool stay = true;
    ScreenId next = ScreenId::MainMenu;
};
inline constexpr MenuOutcome kStay{};
inline constexpr MenuOutcome GoTo(ScreenId next) {
    return MenuOutcome{false, next};
}

// What a click in the span but on no item row does.
enum class OffRowClick { Ignore, ActOnHighlight };

struct Menu {
    std::vector<std::string> items;  // all of one width; item 1 first
    int firstRow = 10;               // item k stands on row firstRow + k - 1
    int itemColumn = 4;
    int clickXAbove = 23;  // a click picks a row when clickXAbove < x < clickXBelow
    int clickXBelow = 249;
    bool upperCaseKeys = false;  // letters turned to upper case before the hot keys
    OffRowClick offRowClick = OffRowClick::Ignore;

    // What the hooks work on beyond the records (a table, the games listed), read through
    // ContextOf; every hook is handed the menu.
    const void* context = nullptr;

    // Acts on item k (1-based), chosen by a click (after the button was released) or Enter.
    MenuOutcome (*act)(const Menu& menu, int item) = nullptr;
    // ESC.
    MenuOutcome (*escape)(const Menu& menu) = nullptr;
    // Hot keys, tested before the arrows, ESC and Enter; nothing when the key is not one.
    std::optional<MenuOutcome> (*hotKey)(const Menu& menu, std::string_view key) = nullptr;
    // Further click areas, tested when a button is down outside the item span; nothing
    // when the click falls in none, or when its release never came (WaitForButtonRelease
    // ended without it), so that polling goes on.
    std::optional<MenuOutcome> (*extraClick)(const Menu& menu, int x, int y) = nullptr;

    int LastRow() const { return firstRow + static_cast<int>(items.size()) - 1; }
};

// The context a menu was given, as the type its hooks know it by.
template <typename Context>
const Context& ContextOf(const Menu& menu) {
    return *static_cast<const Context*>(menu.context);
}

// Writes every item in item colours.
void DrawMenuItems(const Menu& menu);
// The shadow the box of items, `width` columns wide, casts: on the row below it from two
// columns in, and on the two columns right of it from its second row. An empty menu's box
// has no rows and still casts the row below.
void PrintItemsShadow(const Menu& menu, size_t width);
// Shows the pointer and writes item 1 in highlight colours: the highlight starts there.
void HighlightFirstItem(const Menu& menu);
// The input loop: runs until an action or ESC names another screen.
ScreenId RunMenuLoop(const Menu& menu);
