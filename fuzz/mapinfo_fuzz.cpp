// MAPINFO of any bytes: its level names and warp numbers read as the rules say, and the
// warp list drawn from an IWAD that holds it: Hexen's, which it numbers, or Doom II's.
#include <cstddef>
#include <cstdint>

#include "warp_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const GameKind kind = data[0] % 2 == 0 ? GameKind::Hexen : GameKind::DoomII;
    const std::string_view text = fuzz::AsText(data + 1, size - 1);
    fuzz::CheckNamedMaps(text, MapinfoLevelNames(text));
    fuzz::CheckWarpList(kind, "MAPINFO", text);
    return 0;
}
