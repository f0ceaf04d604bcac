// `warpdeck --setup`: the games set up from the IWADs and source ports the host has
// installed, in directories of Warpdeck's data drive, and WARPDECK.CFG written for them.
#pragma once

#include <string>

// What setup did: a line per game (its directory, IWAD and engine, or why it is not set
// up and what to install) and where the configuration is; status 0 when a game is
// configured afterwards, 1 when none is.
struct SetupOutcome {
    int status = 0;
    std::string report;
};

// Sets up each game that the configuration does not name elsewhere and that has an IWAD
// and an engine; keeps what it names elsewhere. Relative entries of DOOMWADDIR and
// DOOMWADPATH are taken from `commandDirectory`, where the command ran. Runs in the start
// directory, without a terminal; a failed DOS file operation raises DosError. With
// `dryRun` (no start directory yet) nothing is read or changed: the outcome says only
// whether a game could be set up.
SetupOutcome RunGameSetup(const std::string& commandDirectory, bool dryRun = false);
