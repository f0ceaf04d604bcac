// Chooses a parameter file to pass instead of most choices.
#pragma once

#include "core/screen_id.h"

ScreenId ReadParameterFileScreen();
