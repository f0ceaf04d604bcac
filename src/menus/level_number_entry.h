// The warp of the games whose levels are numbered (Doom II, Hexen): the level list and the
// typed level number.
#pragma once

#include "core/screen_id.h"

// With a level other than 01 set, clears it without drawing or reading anything; otherwise
// draws the active game's levels and asks for a number until one the list offers is typed
// (one digit gets a 0 in front) or Enter alone leaves 01.
ScreenId LevelNumberWarp();
