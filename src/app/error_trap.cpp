#include "app/error_trap.h"

#include <string>

#include "platform/input.h"
#include "platform/screen.h"

namespace {

struct ErrorTrapState {
    bool installed = false;  // from start-up step 5 on
    bool entered = false;    // an error has been trapped in this run
};

ErrorTrapState gTrap;

std::string Describe(const platform::DosError& error) {
    return error.operation() + " " + error.path() + ": " + error.reason();
}

}  // namespace

void InstallErrorTrap() {
    gTrap.installed = true;
}

void ResetErrorTrap() {
    gTrap = ErrorTrapState{};
}

ScreenId TrapError(const platform::DosError& error) {
    if (!gTrap.installed) {
        platform::EndProgram(1, "warpdeck: error before start-up finished: " + Describe(error));
    }
    if (gTrap.entered) {
        platform::EndProgram(1, "warpdeck: second error in this run: " + Describe(error));
    }
    gTrap.entered = true;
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
