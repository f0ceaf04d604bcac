// The clock: a wait of up to one second that a key ends early.
#pragma once

namespace platform {

// Returns after one second, or at once when a key is (or becomes) waiting; the key stays
// waiting for the next read. Mouse reports that arrive meanwhile are kept for the driver.
void WaitUpToOneSecond();
// The same for up to `milliseconds`; true when a key is waiting.
bool WaitUpTo(int milliseconds);

}  // namespace platform
