// The program-wide error trap. A read past the end of a file leads to reconfiguration;
// any other error ends the run. The trap handles one error per run.
#pragma once

#include "app/dispatcher.h"
#include "core/error_trap_state.h"
#include "platform/dos/errors.h"

// For tests: back to the state before start-up.
void ResetErrorTrap();

// Answers an error that reached the dispatcher: the screen to go on with after a read
// past the end of a file, or the end of the program.
ScreenId TrapError(const platform::DosError& error);
