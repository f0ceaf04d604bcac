// The list of up to nine PWADs: the menu, the file prompt (where a *.WAD listing comes
// back) and the remove screen, each a screen of its own.
#pragma once

#include "core/screen_id.h"

ScreenId PwadScreen();
ScreenId PwadFilePrompt();
ScreenId RemovePwad();
