// WARPDECK.CFG: where each game is installed, ten lines in the start directory.
#pragma once

#include <array>
#include <string>

#include "core/records.h"
#include "core/screen_id.h"
#include "platform/dos/files.h"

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
// What WARPDECK.CFG held when the dialog was asked for, which the dialog offers: the games
// of a usable file, else nothing installed.
extern GameConfigRecord PreviousConfiguration;
// Asks for a new configuration: the dialog, after which the caller loads again. The file
// is left as it is until the dialog saves.
ScreenId ResetConfiguration();
// Writes GameConfig in place of what the file holds, as SaveConfiguration does.
platform::Replacement ReplaceConfiguration();
// Writes one group of ten lines as the whole file, once complete (a temporary file renamed
// over the old one); a link is written through only to another Warpdeck configuration,
// any other link replaced by the file. Says which.
platform::Replacement SaveConfiguration(int ultimate,
                                        const std::array<std::string, kGameCount>& drives,
                                        const std::array<std::string, kGameCount>& directories);
