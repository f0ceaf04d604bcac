// WARPDECK.CFG: where each game is installed, ten lines in the start directory.
#pragma once

#include <array>
#include <string>

#include "core/records.h"
#include "core/screen_id.h"

inline constexpr const char* kConfigFileName = "WARPDECK.CFG";
inline constexpr const char* kConfigVersionLine = "VERSION 3.7 CONFIGURATION FILE";

// Fills GameConfig from the file, sends the user to the dialog when there is no usable
// file, removes stale PARMS.BAT files from the game directories; then game selection.
ScreenId LoadConfiguration();
// The file as a program other than the start-up load reads it (warpdeck --setup): into
// GameConfig when it is usable, with nothing changed on disk and no dialog; GameConfig
// empty otherwise.
enum class ConfigurationFound {
    None,      // no file, or an empty one
    Usable,    // read
    Unusable,  // the wrong version, cut short, or a line too long: the load would discard it
};
ConfigurationFound ReadConfiguration();
// Throws the configuration away and runs the dialog, after which the caller loads again.
ScreenId ResetConfiguration();
// Writes GameConfig in place of what the file holds, through it when it is a link.
void ReplaceConfiguration();
// Writes one group of ten lines.
void SaveConfiguration(int ultimate, const std::array<std::string, kGameCount>& drives,
                       const std::array<std::string, kGameCount>& directories);
