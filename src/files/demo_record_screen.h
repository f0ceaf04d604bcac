// The name of a demo to record, or the end of that choice.
#pragma once

#include "core/screen_id.h"

ScreenId DemoRecordScreen();
