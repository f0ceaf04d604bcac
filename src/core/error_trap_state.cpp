/*
 * A single file-local flag, false at program start, backs all three functions.
 */
#include "core/error_trap_state.h"

namespace {

bool gInstalled = false;

}  // namespace

void InstallErrorTrap() {
    gInstalled = true;
}

bool ErrorTrapInstalled() {
    return gInstalled;
}

void UninstallErrorTrap() {
    gInstalled = false;
}
