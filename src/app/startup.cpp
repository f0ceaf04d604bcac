/*
 * Ties each screen id to the function that shows it, and starts the run. The id's numeric value is
 * the index into the table, so a lookup is a plain array access, and compile-time checks keep the
 * two in step. RunWarpdeck readies the records, the error trap and the mouse pointer, then hands
 * control to the screen loop for good.
 */
#include "app/startup.h"

#include "app/dispatcher.h"
#include "app/error_trap.h"
#include "app/exit_screen.h"
#include "app/failed_game_screen.h"
#include "app/launch.h"
#include "app/title_screen.h"
#include "config/config_dialog.h"
#include "config/config_file.h"
#include "config/game_selection.h"
#include "core/records.h"
#include "files/create_parameter_file_screen.h"
#include "files/demo_play_screen.h"
#include "files/demo_record_screen.h"
#include "files/manual_parameters_screen.h"
#include "files/manual_parameters_viewer.h"
#include "files/parameter_file_viewer.h"
#include "files/pwad_screen.h"
#include "files/read_parameter_file_screen.h"
#include "files/savegame_browser.h"
#include "menus/difficulty_menu.h"
#include "menus/hexen_class_menu.h"
#include "menus/main_menu.h"
#include "menus/other_options.h"
#include "menus/play_with_menus.h"
#include "menus/warp_menu.h"
#include "ui/mouse.h"

namespace {

// The lookup itself reads only the function; the id is stored so that the order can be checked
// against the position.
struct ScreenEntry {
    ScreenId id;
    ScreenFunction show;
};

// Every screen by its id, in the order of ScreenId.
constexpr ScreenEntry kScreens[] = {
    {ScreenId::Title, TitleScreen},
    {ScreenId::LoadConfiguration, LoadConfiguration},
    {ScreenId::ResetConfiguration, ResetConfiguration},
    {ScreenId::ConfigurationDialog, ConfigurationDialog},
    {ScreenId::GameSelection, GameSelection},
    {ScreenId::MainMenu, MainMenu},
    {ScreenId::LaunchGame, LaunchGame},
    {ScreenId::ExitScreen, ExitScreen},
    {ScreenId::FailedGameScreen, FailedGameScreen},
    {ScreenId::WarpMenu, WarpMenu},
    {ScreenId::OtherOptions, OtherOptions},
    {ScreenId::DifficultyMenu, DifficultyMenu},
    {ScreenId::HexenClassMenu, HexenClassMenu},
    {ScreenId::PwadScreen, PwadScreen},
    {ScreenId::PwadFilePrompt, PwadFilePrompt},
    {ScreenId::RemovePwad, RemovePwad},
    {ScreenId::DemoRecordScreen, DemoRecordScreen},
    {ScreenId::DemoPlayScreen, DemoPlayScreen},
    {ScreenId::SavegameBrowser, SavegameBrowser},
    {ScreenId::ManualParametersScreen, ManualParametersScreen},
    {ScreenId::ManualParametersViewer, ManualParametersViewer},
    {ScreenId::ParameterFileViewer, ParameterFileViewer},
    {ScreenId::CreateParameterFileScreen, CreateParameterFileScreen},
    {ScreenId::ReadParameterFileScreen, ReadParameterFileScreen},
    {ScreenId::IwadMenu, IwadMenu},
    {ScreenId::EngineMenu, EngineMenu},
};

// Swapping the rows of LoadConfiguration and ResetConfiguration would put id 2 at k = 1, return
// false and stop the build, where otherwise each would silently show the other's screen.
constexpr bool InIdOrder() {
    for (size_t k = 0; k < std::size(kScreens); ++k) {
        if (static_cast<size_t>(kScreens[k].id) != k) return false;
    }
    return true;
}
static_assert(InIdOrder(), "kScreens must list every ScreenId in order");
// The order check alone would pass a table whose last rows are missing. This one ties its 26
// entries to the last id, EngineMenu at 25; an id added after EngineMenu must take its place here.
static_assert(std::size(kScreens) == static_cast<size_t>(ScreenId::EngineMenu) + 1);

}  // namespace

// The id must be one of the enumerators: the index is not checked, and a value cast from a larger
// number would read past the table.
ScreenFunction ScreenFor(ScreenId id) {
    return kScreens[static_cast<size_t>(id)].show;
}

void RunWarpdeck() {
    CreateRecords();
    ResetErrorTrap();
    // Whatever an earlier program left, this brings the driver's count to one step below
    // visible, so one show makes the pointer appear.
    for (int i = 0; i < 3; ++i) MouseShowPointer();
    // The hide has to follow the shows. With a count that stops at 0 for visible, starts from -1
    // and from -3 both reach 0 and end at -1.
    MouseHidePointer();
    // The error trap is installed by the first configuration load, right after the
    // title screen and any reconfiguration it asked for.
    RunScreens(ScreenId::Title);
}
