// The first screen: fixes the pointer's range and offers reconfiguration with C.
#pragma once

#include "app/dispatcher.h"

ScreenId TitleScreen();
