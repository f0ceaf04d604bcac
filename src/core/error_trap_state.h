// Whether the program-wide error trap is in force. The first configuration load installs
// it; the trap itself (src/app) answers the errors that reach the dispatcher.
#pragma once

void InstallErrorTrap();
bool ErrorTrapInstalled();
// For tests: back to the state before start-up.
void UninstallErrorTrap();
