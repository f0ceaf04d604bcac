// Running the game.
#pragma once

#include "app/dispatcher.h"

// Builds the command line and PARMS.BAT, runs it in the game's directory, deletes it.
ScreenId LaunchGame();
