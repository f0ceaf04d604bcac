// What one WAD holds and names of a game's levels, read through the WAD reader once for
// each version of the file and kept for the choices that follow.
#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_traits.h"
#include "core/level_lumps.h"

// A place for each map's marker lump: E1M1 to E9M9, then MAP00 to MAP99.
inline constexpr size_t kMapSlots = 81 + 100;

struct WadLevels {
    // The map lumps it holds, so that however many lumps a directory has, what is kept of
    // them has one size.
    std::bitset<kMapSlots> maps;
    // The names of its last lump of each kind that the game reads, the last entry of each
    // map in map order; none of a lump that is missing, broken or larger than
    // kMostLevelLumpBytes.
    std::vector<NamedMap> umapinfo;
    std::vector<NamedMap> mapinfo;
    std::vector<NamedMap> bex;
    bool Holds(std::string_view lump) const;
};

// A text lump larger than this is not read: no game's names need a megabyte.
inline constexpr size_t kMostLevelLumpBytes = size_t{1} << 20;

// What the WAD at `dosPath` holds and names for `game`; none when it is missing or no
// WAD. A WAD whose file is the same as when it was last read is not read again.
std::shared_ptr<const WadLevels> LevelsOfWad(const std::string& dosPath, const GameTraits& game);
