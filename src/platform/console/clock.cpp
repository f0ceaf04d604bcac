#include "platform/console/clock.h"

#include <chrono>

#include "platform/console/input.h"

namespace platform {

bool WaitUpTo(int milliseconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!KeyWaiting()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // Mouse reports do not end the wait; they stay queued for the driver.
        Flush();
        if (!CurrentBackend().waitForInput(static_cast<int>(left))) return KeyWaiting();
    }
    return true;
}

void WaitUpToOneSecond() {
    WaitUpTo(1000);
}

}  // namespace platform
