// The list of up to nine PWADs: add, remove, list.
#pragma once

#include "core/screen_id.h"

ScreenId PwadScreen();
ScreenId PwadFilePrompt();
