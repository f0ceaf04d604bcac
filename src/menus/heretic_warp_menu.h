// The Heretic level list.
#pragma once

#include "core/screen_id.h"

ScreenId HereticWarpMenu();
