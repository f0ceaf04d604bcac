// IWADs for Heretic and Hexen made of placeholder lumps only (a grey palette, 1 x 1 and
// 16 x 16 patches, one small room per map, empty scripts), just enough for the source
// ports to start, warp, record and play demos, save and load. Nothing in them comes from
// the games; no free IWAD of either game exists to test with.
#pragma once

#include <string>

namespace e2e {

// Heretic's shareware episode and Hexen's four-level demo are what Chocolate and Crispy
// start with placeholder sprites (the full games look every sprite of theirs up); DSDA
// refuses Hexen's demo and takes the full game's 32 levels.
enum class IwadGame { Heretic, Hexen, HexenFull };

// The bytes of the IWAD: Heretic's has E1M1 to E3M9, Hexen's MAP01 to MAP32, each level
// named "ROOM N" (Hexen's warp number N) in MAPINFO.
std::string MinimalIwad(IwadGame game);

}  // namespace e2e
