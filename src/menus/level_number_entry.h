// The warp of the games whose levels are numbered 01 to 32 (Doom II, Hexen): the level
// list and the typed level number.
#pragma once

#include "core/game_traits.h"
#include "core/screen_id.h"

// With a level other than 01 set, clears it without drawing anything; otherwise draws
// `levels` and asks for a number until one from 01 to 32 is typed (one digit gets a 0 in
// front) or Enter alone leaves 01.
ScreenId LevelNumberWarp(const LevelList& levels);
