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
// HereticE4E5 is the shareware episode with the fourth and fifth of Shadow of the Serpent
// Riders beside it and every song the game plays: without E2M1 the engines still take it
// for the shareware game, and still record a warp to the later episodes.
enum class IwadGame { Heretic, HereticE4E5, Hexen, HexenFull };

// The bytes of the IWAD: Heretic's has E1M1 to E1M9 (and E4M1 to E5M9), Hexen's MAP01 to
// MAP04 or MAP32, each level named "ROOM N" (Hexen's warp number N) in MAPINFO.
std::string MinimalIwad(IwadGame game);

}  // namespace e2e
