// Whether the engines can start on a WAD as one of a game's IWAD files, and which edition
// it is, told from its header and lump directory alone, every count and offset checked
// against the file's size: what `warpdeck --setup` checks before it links a file.
#pragma once

#include <string>

#include "core/game_traits.h"

struct IwadVerdict {
    bool playable = false;
    std::string why;        // why not, when it is not
    std::string marker;     // " (Ultimate Doom)", " (shareware)", ...
    bool wholeGame = true;  // not Hexen's four-level demo, which has no expansion
};

// The verdict on the file at `path` as `file` of `game`: an IWAD (an expansion a PWAD or
// an IWAD) whose directory lies within it, holding the game's first map and, non-empty,
// each lump the engines need; an expansion its MAPINFO and maps past the game's own.
IwadVerdict JudgeIwad(const GameTraits& game, const IwadFile& file, const std::string& path);

// True for a game whose row has an expansion (Hexen).
bool HasExpansion(const GameTraits& game);
