#include "menus/other_options.h"

#include <array>

#include "core/records.h"
#include "menus/options_menus.h"
#include "platform/console/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// Each game's menu and the shadows its item box casts: the row below the box, and the
// last row of the shadow right of it (columns 42 and 43, from row 11).
struct GameOptions {
    int belowBoxRow;
    int rightShadowLastRow;
    ScreenId (*menu)();
};

constexpr std::array<GameOptions, kGameCount> kGameOptions = {{
    {20, 19, DoomOptionsMenu},
    {20, 19, DoomOptionsMenu},
    {18, 18, HereticOptionsMenu},
    {18, 18, HexenOptionsMenu},
}};

}  // namespace

ScreenId OtherOptions() {
    const GameOptions& game = kGameOptions[Index(ActiveGame.kind.value_or(GameKind::Doom))];
    MouseHidePointer();
    SetHiddenColours();
    platform::ClearScreen();
    DrawBackground();
    PrintShadow(game.belowBoxRow, 6, 43);
    for (int r = 11; r <= game.rightShadowLastRow; ++r) PrintShadow(r, 42, 43);
    PrintShadow(8, 6, 29);
    return game.menu();
}
