// Hexen's three character classes.
#pragma once

#include "core/screen_id.h"

ScreenId HexenClassMenu();

// The class in force as 0 (fighter, "0"), 1 (cleric, "1") or 2 (mage, "2"); none for any
// other text.
int HexenClassNumber();
inline constexpr int kNoHexenClass = -1;
