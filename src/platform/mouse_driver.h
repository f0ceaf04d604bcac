// The INT 33h mouse driver: functions 1 (show), 2 (hide), 3 (status), 7 and 8 (limits),
// fed by the terminal's mouse reports.
#pragma once

#include <cstdint>

namespace platform {

struct MouseDriverState {
    int showCount = -1;  // the pointer is visible only at 0
    int x = 320;         // position in driver units, 8 per cell, within the limits
    int y = 96;
    int xMin = 0;
    int xMax = 632;
    int yMin = 0;
    int yMax = 192;
    bool left = false;
    bool right = false;
    bool middle = false;
};

// The driver's entry: four in-out registers. Other functions leave them as they were.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

const MouseDriverState& MouseState();
bool MousePointerVisible();
void ResetMouseDriver();

}  // namespace platform
