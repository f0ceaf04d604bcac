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
    bool statusRead = false;  // a status call since the last keyboard read or hide
    bool raised = false;      // a show raised the count since the last status call
};

// The driver's entry: four in-out registers. Other functions leave them as they were.
void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

// Called at the end of every keyboard read. A screen that reads the mouse calls the status
// between two keyboard reads; when it did not since the last keyboard read or hide, the
// screen reads only keys, and every waiting report is applied at once: the buttons are as
// they are now, and a click made meanwhile is gone, as under DOS. A read that took a key
// (`keyTaken`) leaves no button held: a press whose release the terminal never reported
// (its own menu took the click) ends there.
void NoteKeyboardRead(bool keyTaken);

const MouseDriverState& MouseState();
bool MousePointerVisible();
void ResetMouseDriver();

}  // namespace platform
