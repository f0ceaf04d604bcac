// The games' options menus, shown inside the options screen's frame: toggles for the
// game's options, the parameter files, the difficulty menu (and Hexen's class menu), and
// the way back to the main menu.
#pragma once

#include <string>
#include <vector>

#include "core/screen_id.h"

ScreenId DoomOptionsMenu();  // Doom, Ultimate Doom and Doom II
ScreenId HereticOptionsMenu();
ScreenId HexenOptionsMenu();

// The items of the active game's options menu as it shows them; Doom's name the game
// after ActiveGame.displayName and namePad.
std::vector<std::string> OptionsMenuItems();
