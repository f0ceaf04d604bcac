// The choice of what the active game plays with, where it has one: its IWAD (among the
// files the set-up found for it) and the engine that runs it through the source-port
// wrapper (among those installed that can play that IWAD). Reached from their lines of
// the main menu's status panel; each goes back to the main menu.
#pragma once

#include <string>
#include <vector>

#include "core/screen_id.h"

ScreenId IwadMenu();
ScreenId EngineMenu();

// The items as the menus show them.
std::vector<std::string> IwadMenuItems();
std::vector<std::string> EngineMenuItems();
