// The Doom II level list and its level-number entry.
#pragma once

#include "core/screen_id.h"

ScreenId DoomIIWarpMenu();
