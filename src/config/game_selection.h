// Settling on the game for this run: the only one installed, the one named on the
// command line, or the one picked from a menu.
#pragma once

#include <optional>
#include <string>

#include "core/records.h"
#include "core/screen_id.h"

ScreenId GameSelection();

// The game a command tail names, when it is installed: the tail without its leading
// blanks, letters upper-cased, must equal the name as a whole.
std::optional<GameKind> GameNamedBy(const std::string& commandTail);
