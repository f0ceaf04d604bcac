// The hub of a run: ten items on the left, the status panel of non-default choices on
// the right.
#pragma once

#include <optional>

#include "core/screen_id.h"

ScreenId MainMenu();

// The lines of the status panel, each shown only while its choice differs from the
// default.
enum class StatusLine {
    Recording,
    Playing,
    Reading,
    Warp,
    OtherParameters,
    Loading,
    Iwad,    // the IWAD in force, where the game has a choice of them
    Engine,  // the engine that runs it, where there is a choice or WARPDECK_PORT names it
};

// The line a key (upper case) calls up, while that line shows.
std::optional<StatusLine> StatusLineForKey(char key);
// The line under a click, from its key letter to its last character.
std::optional<StatusLine> StatusLineAt(int x, int y);
