// Hexen's three character classes.
#pragma once

#include "core/screen_id.h"

ScreenId HexenClassMenu();
