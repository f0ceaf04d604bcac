/*
 * Clears what the previous game left, then settles on a game by three ways in turn, the menu
 * coming last. The first two go straight on to the main menu's screen. The menu lists only the
 * games GameConfig marks as installed, so the configuration has to be read before; its callbacks
 * get the picked game through a list that GameSelection fills alongside the items.
 */
#include "config/game_selection.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/play_choices.h"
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

// The installed games in menu order, the menu's context.
using ListedGames = std::array<GameKind, kGameCount>;

// Items count from 1 and the list from 0: item 2 is entry 1, the second installed game, whatever
// its GameKind.
MenuOutcome ChooseGame(const Menu& menu, int item) {
    WaitForButtonRelease();
    ChooseActiveGame(ContextOf<ListedGames>(menu)[static_cast<size_t>(item - 1)]);
    MouseHidePointer();
    ClearAllSettings(true);
    return GoTo(ScreenId::MainMenu);
}

MenuOutcome LeaveWithoutGame(const Menu&) {
    MouseHidePointer();
    return GoTo(ScreenId::ExitScreen);
}

}  // namespace

std::optional<GameKind> GameNamedBy(const std::string& commandTail) {
    // For an empty or blank tail the search gives npos; min cuts that to the length, so substr
    // yields an empty name instead of throwing.
    const std::string name = platform::UpperCase(
        commandTail.substr(std::min(commandTail.find_first_not_of(' '), commandTail.size())));
    for (GameKind kind : kGameKinds) {
        if (GameConfig.installed[Index(kind)] == 1 && name == Traits(kind).exeName) {
            return kind;
        }
    }
    return std::nullopt;
}

ScreenId GameSelection() {
    ResetLaunchSettings();
    // No game until one is chosen below: nothing of the previous one stays.
    ActiveGame = ActiveGameRecord{};
    PlayWith = PlayWithRecord{};

    // Comes before the command tail is read, so a lone game is taken whatever the tail names.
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

    ListedGames listed{};
    std::vector<std::string> items;
    for (GameKind kind : kGameKinds) {
        if (GameConfig.installed[Index(kind)] != 1) continue;
        // The item count before the append is the next free entry, which keeps both lists in step
        // across games left out.
        listed[items.size()] = kind;
        items.emplace_back(Traits(kind).displayName);
        items.back().resize(kItemWidth, ' ');
    }
    // Items from row 10 at column 4, the menu defaults; clicks count from x = 24 to 208.
    const Menu menu{.items = items,
                    .clickXBelow = 209,
                    .context = &listed,
                    .act = ChooseGame,
                    .escape = LeaveWithoutGame};

    MouseHidePointer();
    DrawBackground();
    DrawMenuItems(menu);
    PrintItemsShadow(menu, kItemWidth);
    PrintTitle(kTitle);
    HighlightFirstItem(menu);
    return RunMenuLoop(menu);
}
