// The Doom and Ultimate Doom level list and its episode-and-map entry.
#pragma once

#include "core/screen_id.h"

ScreenId DoomWarpMenu();
