// The name a parameter file is written and read under.
#pragma once

#include <string>
#include <string_view>

// The typed name with ".PAR" added when it holds no "."; otherwise as typed.
std::string ParameterFileName(std::string_view answer);

// True when the name ends in ".PAR", in any case: the only kind of existing file that the
// create screen replaces, so a typed game file name (DOOM2.WAD) never loses the game.
bool IsParameterFileName(std::string_view name);

// True when the name, which may name a folder below the game's directory, stays inside
// that directory: no part of it is "..", which would put the file beside or above it.
bool StaysInGameDirectory(std::string_view name);
