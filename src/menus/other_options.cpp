/*
 * Hides the pointer, clears the screen and draws the background before the active game's options
 * menu runs.
 */
#include "menus/other_options.h"

#include "core/records.h"
#include "menus/options_menus.h"
#include "platform/console/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

ScreenId OtherOptions() {
    MouseHidePointer();
    SetHiddenColours();
    platform::ClearScreen();
    DrawBackground();
    return OptionsMenu(ActiveTraits().options);
}
