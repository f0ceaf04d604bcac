// The options screen's frame, then the active game's options menu.
#pragma once

#include "core/screen_id.h"

ScreenId OtherOptions();
