// The program's way to the mouse: four operations over the driver's one entry.
#pragma once

#include <cstdint>

struct MouseReading {
    int16_t left = 0;   // -1 while held down, else 0
    int16_t right = 0;  // -1 while held down, else 0
    int16_t x = 0;      // driver units, 8 per cell, from 0
    int16_t y = 0;
};

void MouseShowPointer();
// Also drops a reading put back.
void MouseHidePointer();
// The driver's status, or the reading put back, once.
MouseReading MouseStatus();
// The reading the last status call gave.
MouseReading LastMouseReading();
// Makes the next status call give `reading` again: a wait that found a press it does not
// serve leaves it for the loop that polls next.
void PutBackMouseReading(const MouseReading& reading);
// No reading put back or given yet, as at start.
void ResetMouseReadings();
void MouseSetLimits(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax);

// The driver's y for a screen row.
inline constexpr int RowY(int row) {
    return 8 * (row - 1);
}
// The driver's x at the left edge of a screen column.
inline constexpr int ColumnX(int column) {
    return 8 * (column - 1);
}
