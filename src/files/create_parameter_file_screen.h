// Writes the current choices into a parameter file.
#pragma once

#include "core/screen_id.h"

ScreenId CreateParameterFileScreen();
