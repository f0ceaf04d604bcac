// The name of a demo to play back, or the end of that choice.
#pragma once

#include "core/screen_id.h"

ScreenId DemoPlayScreen();
