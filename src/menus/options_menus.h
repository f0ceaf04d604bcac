// A game's options menu, shown inside the options screen's frame: toggles for the game's
// options, the parameter files, the difficulty menu (and Hexen's class menu), and the way
// back to the main menu, all from the game's row.
#pragma once

#include <string>
#include <vector>

#include "core/game_traits.h"
#include "core/screen_id.h"

// Draws the item box with its shadow and the title over the frame, and runs the menu.
ScreenId OptionsMenu(const OptionsTable& table);

// The items of the active game's options menu as it shows them; Doom's name the game
// after ActiveGame.displayName and namePad.
std::vector<std::string> OptionsMenuItems();
