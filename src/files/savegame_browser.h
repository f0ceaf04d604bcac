// The game's savegames by slot, with their descriptions.
#pragma once

#include "core/screen_id.h"

ScreenId SavegameBrowser();
