/*
 * Settles which game the run uses and names the next screen. A single installed game is taken at
 * once, then a game named in the command tail, and only when neither applies is a menu shown. The
 * menu's callbacks finish the choice, with gListed linking the rows shown to the games behind
 * them.
 */
#include "config/game_selection.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "files/clear_settings.h"
#include "platform/dos/text.h"
#include "platform/shell/command_tail.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// Menu items are the games' names padded to 24 characters.
constexpr size_t kItemWidth = 24;

constexpr std::string_view kTitle = "Please select the game you would like to use.";

// The installed games in menu order, for one showing of the menu.
std::array<GameKind, kGameCount> gListed{};

// Items are numbered from 1 and gListed from 0, hence the subtraction.
MenuOutcome ChooseGame(int item) {
    WaitForButtonRelease();
    ChooseActiveGame(gListed[static_cast<size_t>(item - 1)]);
    MouseHidePointer();
    ClearAllSettings(true);
    return GoTo(ScreenId::MainMenu);
}

MenuOutcome LeaveWithoutGame() {
    MouseHidePointer();
    return GoTo(ScreenId::ExitScreen);
}

}  // namespace

std::optional<GameKind> GameNamedBy(const std::string& commandTail) {
    // For an empty or all-blank tail the search gives npos; clamping it to the size yields an
    // empty name, where substr would otherwise throw. "  hexen" becomes "HEXEN", while a trailing
    // blank or option prevents a match.
    const std::string name = platform::UpperCase(
        commandTail.substr(std::min(commandTail.find_first_not_of(' '), commandTail.size())));
    for (GameKind kind : kGameKinds) {
        if (GameConfig.installed[Index(kind)] == 1 && name == kGameNames[Index(kind)].exeName) {
            return kind;
        }
    }
    return std::nullopt;
}

ScreenId GameSelection() {
    ResetLaunchSettings();
    // No game until one is chosen below: nothing of the previous one stays.
    ActiveGame = ActiveGameRecord{};

    if (InstalledGameCount() == 1) {
        for (GameKind kind : kGameKinds) {
            if (GameConfig.installed[Index(kind)] == 1) ChooseActiveGame(kind);
        }
        return ScreenId::MainMenu;
    }
    if (auto named = GameNamedBy(platform::CommandTail())) {
        ChooseActiveGame(*named);
        return ScreenId::MainMenu;
    }

    Menu menu;
    menu.firstRow = 10;
    menu.itemColumn = 4;
    menu.clickXAbove = 23;
    menu.clickXBelow = 209;
    menu.act = ChooseGame;
    menu.escape = LeaveWithoutGame;
    for (GameKind kind : kGameKinds) {
        if (GameConfig.installed[Index(kind)] != 1) continue;
        // Must run before the push_back, while the item count is still this game's index. With
        // only the first and third kinds installed, item 2 leads to gListed[1], the third kind.
        gListed[menu.items.size()] = kind;
        std::string item(kGameNames[Index(kind)].displayName);
        item.resize(kItemWidth, ' ');
        menu.items.push_back(item);
    }
    const int n = static_cast<int>(menu.items.size());

    MouseHidePointer();
    DrawBackground();
    DrawMenuItems(menu);
    // The menu's shadow follows its length: three games fill rows 10 to 12, so it falls on row 13
    // below and rows 11 to 13 at the right.
    PrintShadow(10 + n, 6, 28);
    PrintShadow(8, 6, 50);
    for (int r = 11; r <= 10 + n; ++r) PrintShadow(r, 28, 29);
    SetItemColours();
    PrintAt(7, 4, kTitle);
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}
