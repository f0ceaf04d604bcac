// The one loop that shows the screens. A screen never calls the next screen itself, so a
// long session keeps a flat stack.
#pragma once

#include "core/screen_id.h"

// Shows screens from `first` on; the run ends inside a screen (the exit screen, or the
// error trap). Errors raised by any screen go to the error trap.
[[noreturn]] void RunScreens(ScreenId first);

// One screen's entry: does its work and names the next screen.
using ScreenFunction = ScreenId (*)();
ScreenFunction ScreenFor(ScreenId id);
