// Free-form parameters added to the command line.
#pragma once

#include "core/screen_id.h"

ScreenId ManualParametersScreen();
