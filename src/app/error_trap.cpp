#include "app/error_trap.h"

#include <string>
#include <string_view>

#include "core/game_directory_error.h"
#include "platform/console/input.h"
#include "platform/console/screen.h"

namespace {

bool gEntered = false;  // an error has been trapped in this run

// After a start that failed on a configured game's directory.
constexpr std::string_view kSetUpAgain = "\nPress C at the title screen to set the games up again.";

}  // namespace

void ResetErrorTrap() {
    UninstallErrorTrap();
    gEntered = false;
}

ScreenId TrapError(const platform::DosError& error) {
    if (!ErrorTrapInstalled()) {
        platform::EndProgram(
            1, "warpdeck: error before start-up finished: " + platform::DescribeError(error));
    }
    if (gEntered) {
        platform::EndProgram(
            1, "warpdeck: second error in this run: " + platform::DescribeError(error));
    }
    gEntered = true;
    if (dynamic_cast<const platform::ReadPastEndError*>(&error) != nullptr) {
        return ScreenId::ResetConfiguration;
    }
    // The last frame stays in the terminal, so it is cleared in grey on black rather than
    // in whatever colours a screen left current; the reason, with the host path beside the
    // DOS one, goes to standard error once the terminal is restored.
    platform::SetColours(7, 0);
    platform::ClearScreen();
    std::string message = "warpdeck: " + platform::DescribeError(error);
    if (dynamic_cast<const GameDirectoryError*>(&error) != nullptr) message += kSetUpAgain;
    platform::EndProgram(1, message);
}
