// DEHACKED of any bytes: its BEX level names read as the rules say, and the warp list of
// the game whose keys they are drawn from an IWAD that holds it.
#include <cstddef>
#include <cstdint>

#include "warp_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the game, whose keys are read; the rest is the lump.
    constexpr GameKind kKinds[] = {GameKind::Doom, GameKind::DoomII, GameKind::Heretic};
    const GameKind kind = kKinds[data[0] % 3];
    const std::string_view text = fuzz::AsText(data + 1, size - 1);
    const std::vector<NamedMap> maps = BexLevelNames(text, Traits(kind).levelSources.bexPrefix);
    fuzz::CheckNamedMaps(text, maps);
    for (const NamedMap& map : maps) fuzz::Check(map.warp == 0, "a string has no warp number");
    fuzz::CheckWarpList(kind, "DEHACKED", text);
    return 0;
}
