/*
 * Loops on the id that each screen, or the error trap, returns.
 */
#include "app/dispatcher.h"

#include "app/error_trap.h"

void RunScreens(ScreenId next) {
    for (;;) {
        try {
            next = ScreenFor(next)();
        } catch (const platform::DosError& error) {
            // Other exceptions, such as ScriptEnded, leave the loop for the caller.
            next = TrapError(error);
        }
    }
}
