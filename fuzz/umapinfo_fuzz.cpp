// UMAPINFO of any bytes: its level names read as the rules say, and the warp list of a
// game that reads it drawn from an IWAD that holds it.
#include <cstddef>
#include <cstdint>

#include "warp_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    constexpr GameKind kKinds[] = {GameKind::Doom, GameKind::DoomII, GameKind::Heretic};
    const GameKind kind = kKinds[data[0] % 3];
    const std::string_view text = fuzz::AsText(data + 1, size - 1);
    fuzz::CheckNamedMaps(text, UmapinfoLevelNames(text));
    fuzz::CheckWarpList(kind, "UMAPINFO", text);
    return 0;
}
