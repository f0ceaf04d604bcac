// Running the game, and the way every normal run ends.
#pragma once

#include "app/screens.h"

// Builds the command line and PARMS.BAT, runs it in the game's directory, deletes it.
ScreenId LaunchGame();
// The farewell box over what the game left on the screen; a key ends the program.
[[noreturn]] ScreenId ExitScreen();
// Grey on black, exit status 0.
[[noreturn]] void EndProgram();
