// The program's entry above the host layer.
#pragma once

// Runs Warpdeck from its first screen; the run ends on the exit screen or in the trap.
[[noreturn]] void RunWarpdeck();
