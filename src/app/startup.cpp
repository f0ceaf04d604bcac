#include "app/startup.h"

#include "app/error_trap.h"
#include "app/launch.h"
#include "app/records.h"
#include "app/screens.h"
#include "app/title_screen.h"
#include "config/config_dialog.h"
#include "config/config_file.h"
#include "config/game_selection.h"
#include "menus/main_menu.h"
#include "ui/mouse.h"

namespace {

constexpr ScreenFunction kScreens[] = {
    TitleScreen,          // Title
    LoadConfiguration,    // LoadConfiguration
    ResetConfiguration,   // ResetConfiguration
    ConfigurationDialog,  // ConfigurationDialog
    GameSelection,        // GameSelection
    MainMenu,             // MainMenu
    LaunchGame,           // LaunchGame
    ExitScreen,           // ExitScreen
};
static_assert(std::size(kScreens) == static_cast<size_t>(ScreenId::ExitScreen) + 1);

}  // namespace

ScreenFunction ScreenFor(ScreenId id) {
    return kScreens[static_cast<size_t>(id)];
}

void RunWarpdeck() {
    CreateRecords();
    ResetErrorTrap();
    // Whatever an earlier program left, this brings the driver's count to one step below
    // visible, so one show makes the pointer appear.
    for (int i = 0; i < 3; ++i) MouseShowPointer();
    MouseHidePointer();
    // The error trap is installed by the first configuration load, right after the
    // title screen and any reconfiguration it asked for.
    RunScreens(ScreenId::Title);
}
