// The five skill levels under the active game's names.
#pragma once

#include "core/screen_id.h"

ScreenId DifficultyMenu();
