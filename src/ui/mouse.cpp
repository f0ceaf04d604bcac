#include "ui/mouse.h"

#include <optional>

#include "platform/console/mouse_driver.h"

// On DOS these went through a small machine-code routine that loaded the four registers
// and raised interrupt 33h. The host layer's MouseCall takes its place with the same
// registers in and out, so the operations below are unchanged.

namespace {

struct Registers {
    int16_t ax = 0;
    int16_t bx = 0;
    int16_t cx = 0;
    int16_t dx = 0;
};

Registers Call(int16_t ax, int16_t cx = 0, int16_t dx = 0) {
    Registers r{ax, 0, cx, dx};
    platform::MouseCall(r.ax, r.bx, r.cx, r.dx);
    return r;
}

MouseReading gLastReading;
std::optional<MouseReading> gPutBack;

}  // namespace

void MouseShowPointer() {
    Call(1);
}

void MouseHidePointer() {
    gPutBack.reset();
    Call(2);
}

MouseReading MouseStatus() {
    if (gPutBack) {
        gLastReading = *gPutBack;
        gPutBack.reset();
        return gLastReading;
    }
    const Registers r = Call(3);
    MouseReading reading;
    reading.left = (r.bx & 1) != 0 ? -1 : 0;
    reading.right = (r.bx & 2) != 0 ? -1 : 0;
    reading.x = r.cx;
    reading.y = r.dx;
    gLastReading = reading;
    return reading;
}

MouseReading LastMouseReading() {
    return gLastReading;
}

void PutBackMouseReading(const MouseReading& reading) {
    gPutBack = reading;
}

void ResetMouseReadings() {
    gLastReading = MouseReading{};
    gPutBack.reset();
}

void MouseSetLimits(int16_t xMin, int16_t yMin, int16_t xMax, int16_t yMax) {
    Call(7, xMin, xMax);
    Call(8, yMin, yMax);
}
