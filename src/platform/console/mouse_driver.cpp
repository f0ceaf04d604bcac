#include "platform/console/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "platform/console/input.h"
#include "platform/console/screen.h"

namespace platform {

namespace {

MouseDriverState gMouse;

void Clamp() {
    gMouse.x = std::clamp(gMouse.x, gMouse.xMin, gMouse.xMax);
    gMouse.y = std::clamp(gMouse.y, gMouse.yMin, gMouse.yMax);
}

// The pointer is drawn by the renderer, so a change of what it shows is a screen change.
void PointerChanged() {
    ++Screen().generation;
}

void ApplyReport(const MouseReport& report) {
    const bool visible = MousePointerVisible();
    const int oldX = gMouse.x;
    const int oldY = gMouse.y;
    gMouse.x = report.x;
    gMouse.y = report.y;
    const bool down = report.kind == MouseReport::Kind::Press;
    if (report.kind != MouseReport::Kind::Move) {
        if (report.buttons & kLeftButton) gMouse.left = down;
        if (report.buttons & kRightButton) gMouse.right = down;
        if (report.buttons & kMiddleButton) gMouse.middle = down;
    }
    Clamp();
    if (visible && (oldX / 8 != gMouse.x / 8 || oldY / 8 != gMouse.y / 8)) PointerChanged();
}

// The reports wait only for a screen that reads the status; applying them all leaves the
// driver where the mouse is now.
void ApplyWaitingReports() {
    while (MouseReportWaiting()) ApplyReport(TakeMouseReport());
}

void SetLimits(int& low, int& high, int a, int b) {
    // The DOS driver swaps limits given the wrong way round.
    if (a > b) std::swap(a, b);
    low = a;
    high = b;
    Clamp();
}

}  // namespace

void MouseCall(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    switch (ax) {
        case 1:
            if (gMouse.showCount < 0) {
                ++gMouse.showCount;
                gMouse.raised = true;
                if (gMouse.showCount == 0) PointerChanged();
            }
            break;
        case 2:
            ApplyWaitingReports();
            gMouse.statusRead = false;
            if (gMouse.showCount == 0) PointerChanged();
            --gMouse.showCount;
            break;
        case 3:
            // One report is applied per status call, so a press and its release that
            // arrived together are both seen.
            gMouse.statusRead = true;
            // A loop that has just raised the show count is still bringing the pointer
            // up (after many hides it takes a show per pass): that pass is not idle, so
            // the loop never blocks before its pointer appears.
            if (gMouse.raised) {
                gMouse.raised = false;
                NoteInputSeen();
            } else if (!MouseReportWaiting()) {
                IdlePoll();
            }
            if (MouseReportWaiting()) {
                NoteInputSeen();
                ApplyReport(TakeMouseReport());
            }
            bx = static_cast<int16_t>((gMouse.left ? 1 : 0) | (gMouse.right ? 2 : 0) |
                                      (gMouse.middle ? 4 : 0));
            cx = static_cast<int16_t>(gMouse.x);
            dx = static_cast<int16_t>(gMouse.y);
            break;
        case 7:
            SetLimits(gMouse.xMin, gMouse.xMax, cx, dx);
            break;
        case 8:
            SetLimits(gMouse.yMin, gMouse.yMax, cx, dx);
            break;
        default:
            break;
    }
}

void NoteKeyboardRead(bool keyTaken) {
    if (!gMouse.statusRead) ApplyWaitingReports();
    gMouse.statusRead = false;
    // A terminal whose own menu took a press never reports its release; a key typed
    // after it shows that the user has let go.
    if (keyTaken) gMouse.left = gMouse.right = gMouse.middle = false;
}

const MouseDriverState& MouseState() {
    return gMouse;
}

bool MousePointerVisible() {
    return gMouse.showCount == 0;
}

void ResetMouseDriver() {
    gMouse = MouseDriverState{};
}

}  // namespace platform
