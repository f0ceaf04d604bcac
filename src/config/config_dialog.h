// The dialog that asks where each game is installed and saves WARPDECK.CFG.
#pragma once

#include <string_view>

#include "core/screen_id.h"

// Asks for each game in turn; saves the answers and names the load that follows, or the
// no-games screen's way out.
ScreenId ConfigurationDialog();

// The column of a summary line: the page's base minus half the entry's length, rounded
// to the nearest whole number with a half going to the even neighbour.
int SummaryColumn(int columnBase, int entryLength);
