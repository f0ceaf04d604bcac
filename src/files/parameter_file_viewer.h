// The contents of the parameter file in use.
#pragma once

#include "core/screen_id.h"

ScreenId ParameterFileViewer();
