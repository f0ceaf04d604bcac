// After a game that failed: what it printed stays, with one line saying how it ended.
#pragma once

#include "app/dispatcher.h"

// A key ends the program with kFailedGameStatus; the reason and the game's last lines
// then go to standard error, where they stay after Warpdeck has gone.
[[noreturn]] ScreenId FailedGameScreen();

// The exit status after a game that was not found, could not start, ended with a status
// other than 0 or was ended by a signal.
inline constexpr int kFailedGameStatus = 3;
