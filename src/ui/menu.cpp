#include "ui/menu.h"

#include <cctype>

#include "platform/console/keyboard.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// The length is given because the leading zero byte would otherwise end the string at once,
// leaving it empty.
const std::string kKeyUp("\0H", 2);
const std::string kKeyDown("\0P", 2);
constexpr char kEnter = '\r';
constexpr char kEscape = 27;

void WriteItem(const Menu& menu, int row) {
    PrintAt(row, menu.itemColumn, menu.items[static_cast<size_t>(row - menu.firstRow)]);
}

// Moves the highlight one row, within the items (no wrap).
void MoveHighlight(const Menu& menu, int& row, int step) {
    const int target = row + step;
    if (target < menu.firstRow || target > menu.LastRow()) return;
    SetItemColours();
    // The old row is repainted before `row` changes, or two rows would stay highlighted.
    WriteItem(menu, row);
    row = target;
    SetHighlightColours();
    WriteItem(menu, row);
}

// Enter acts on the item whose text equals the highlighted one (item texts are unique).
int ItemByText(const Menu& menu, int row) {
    // Item numbers start at 1: with the first item on row 10, row 12 reads items[2] and gives 3.
    const std::string& text = menu.items[static_cast<size_t>(row - menu.firstRow)];
    for (size_t k = 0; k < menu.items.size(); ++k) {
        if (menu.items[k] == text) return static_cast<int>(k) + 1;
    }
    return row - menu.firstRow + 1;
}

std::optional<MenuOutcome> ExamineKey(const Menu& menu, std::string key, int& row) {
    SetItemColours();
    if (menu.upperCaseKeys && key.size() == 1) {
        key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    if (menu.hotKey != nullptr) {
        if (auto outcome = menu.hotKey(menu, key)) return outcome;
    }
    if (key == kKeyDown) {
        MoveHighlight(menu, row, +1);
    } else if (key == kKeyUp) {
        MoveHighlight(menu, row, -1);
    } else if (key.size() == 1 && key[0] == kEscape) {
        return menu.escape(menu);
    } else if (key.size() == 1 && key[0] == kEnter && !menu.items.empty()) {
        return menu.act(menu, ItemByText(menu, row));
    }
    return std::nullopt;
}

// A press in the item span acts on the row of the y read when the button was found down,
// once the button is released. A press that will not act does not wait: polling goes on,
// and so it does when the release never came (a key or another press ended the wait).
std::optional<MenuOutcome> ItemClick(const Menu& menu, int y, int row) {
    int item = 0;
    for (int k = 1; k <= static_cast<int>(menu.items.size()); ++k) {
        if (y == RowY(menu.firstRow + k - 1)) item = k;
    }
    if (item == 0 && menu.offRowClick == OffRowClick::ActOnHighlight && !menu.items.empty()) {
        item = ItemByText(menu, row);
    }
    if (item == 0 || !WaitForButtonRelease()) return std::nullopt;
    return menu.act(menu, item);
}

}  // namespace

void DrawMenuItems(const Menu& menu) {
    SetItemColours();
    for (int row = menu.firstRow; row <= menu.LastRow(); ++row) WriteItem(menu, row);
}

void PrintItemsShadow(const Menu& menu, size_t width) {
    const int right = menu.itemColumn + static_cast<int>(width);
    PrintShadow(menu.LastRow() + 1, menu.itemColumn + 2, right);
    for (int r = menu.firstRow + 1; r <= menu.LastRow() + 1; ++r) PrintShadow(r, right, right + 1);
}

void HighlightFirstItem(const Menu& menu) {
    MouseShowPointer();
    SetHighlightColours();
    if (!menu.items.empty()) WriteItem(menu, menu.firstRow);
}

ScreenId RunMenuLoop(const Menu& menu) {
    int row = menu.firstRow;
    for (;;) {
        std::optional<MenuOutcome> outcome;
        std::string key;
        while (key.empty() && !outcome) {
            MouseShowPointer();
            const MouseReading m = MouseStatus();
            const bool down = m.left != 0 || m.right != 0;
            if (down && m.x > menu.clickXAbove && m.x < menu.clickXBelow) {
                outcome = ItemClick(menu, m.y, row);
            } else if (down && menu.extraClick != nullptr) {
                outcome = menu.extraClick(menu, m.x, m.y);
            }
            if (!outcome) key = platform::InKey();
        }
        if (!key.empty()) outcome = ExamineKey(menu, key, row);
        if (outcome && !outcome->stay) return outcome->next;
        SetHighlightColours();
    }
}
