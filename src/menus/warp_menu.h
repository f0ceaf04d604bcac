// "Warp to a level.": the active game's level list and the entry of its warp style.
#pragma once

#include "core/screen_id.h"

ScreenId WarpMenu();
