#include "files/manual_parameters_screen.h"

#include <string>

#include "core/records.h"
#include "files/file_names.h"
#include "files/prompt_screen.h"
#include "ui/mouse.h"

namespace {

// What the status panel shows for parameters too long for it: click here to see them.
const std::string kClickMarker =
    "\xDA\xC4"
    "CLICK"
    "\xC4\x10"
    "...";
constexpr size_t kLongestLabel = 17;

}  // namespace

ScreenId ManualParametersScreen() {
    MouseHidePointer();
    LaunchSettingsRecord& s = LaunchSettings;
    // Chosen while parameters are set, the item takes them away again.
    if (!s.manualParameters.empty()) {
        s.manualParameters.clear();
        return ScreenId::MainMenu;
    }
    const std::string answer = UpperCase(PromptScreen(
        {
            "        Please enter the parameter(s) that you wish to use.       ",
            "  Note: Warpdeck doesn't check them, so if you enter a parameter  ",
            "  that " + ActiveGame.displayName +
                " doesn't support, you won't get any kind of warning. " + ActiveGame.namePad,
        },
        PromptVariant::Standard));
    s.manualParameters = answer;
    if (answer.empty()) return ScreenId::MainMenu;
    s.manualParametersLabel = answer.size() <= kLongestLabel ? answer : kClickMarker;
    return ScreenId::MainMenu;
}
