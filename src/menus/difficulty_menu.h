// The five skill levels under the active game's names.
#pragma once

#include <string>
#include <vector>

#include "core/screen_id.h"

ScreenId DifficultyMenu();

// The items as the menu shows them for the active game (and Hexen's class in force).
std::vector<std::string> DifficultyItems();
