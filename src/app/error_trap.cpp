#include "app/error_trap.h"

#include <string>

#include "platform/input.h"
#include "platform/screen.h"

namespace {

bool gEntered = false;  // an error has been trapped in this run

std::string Describe(const platform::DosError& error) {
    return error.operation() + " " + error.path() + ": " + error.reason();
}

}  // namespace

void ResetErrorTrap() {
    UninstallErrorTrap();
    gEntered = false;
}

ScreenId TrapError(const platform::DosError& error) {
    if (!ErrorTrapInstalled()) {
        platform::EndProgram(1, "warpdeck: error before start-up finished: " + Describe(error));
    }
    if (gEntered) {
        platform::EndProgram(1, "warpdeck: second error in this run: " + Describe(error));
    }
    gEntered = true;
    if (dynamic_cast<const platform::ReadPastEndError*>(&error) != nullptr) {
        return ScreenId::ResetConfiguration;
    }
    // The last frame stays in the terminal, so it is cleared in grey on black rather than
    // in whatever colours a screen left current; the reason goes to standard error once
    // the terminal is restored.
    platform::SetColours(7, 0);
    platform::ClearScreen();
    platform::EndProgram(1, "warpdeck: " + Describe(error));
}
