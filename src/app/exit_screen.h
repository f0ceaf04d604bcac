// The way every normal run ends: the farewell box over what the game left on the screen.
#pragma once

#include "app/dispatcher.h"

// Stands where the game's row puts it after the game ran, else on a cleared screen; a key
// ends the program.
[[noreturn]] ScreenId ExitScreen();
// Grey on black, exit status 0.
[[noreturn]] void EndProgram();
