// The added parameters shown in full.
#pragma once

#include "core/screen_id.h"

ScreenId ManualParametersViewer();
