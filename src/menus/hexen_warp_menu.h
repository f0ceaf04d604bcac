// The Hexen level list.
#pragma once

#include "core/screen_id.h"

ScreenId HexenWarpMenu();
