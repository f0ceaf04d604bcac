// A WAD's levels: one reading of its directory in bounded pieces, then its text lumps,
// each under a bound; a few WADs kept, each with the version of its file.
#include "menus/wad_levels.h"

#include <algorithm>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/dos/wad.h"

namespace {

// The IWAD and PWADs of a few games' choices.
constexpr size_t kWadsKept = 16;

struct KeptWad {
    GameKind kind;
    std::string dosPath;  // absolute, upper case
    platform::FileVersion version;
    std::shared_ptr<const WadLevels> levels;
};

std::vector<KeptWad>& KeptWads() {
    static std::vector<KeptWad> kept;
    return kept;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper(std::string_view name) {
    std::string upper(name);
    for (char& c : upper) c = AsciiUpper(c);
    return upper;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The slot of ExMy or MAPxx, the marker lump that begins a map; none for another lump.
std::optional<size_t> MapSlot(std::string_view name) {
    if (name.size() == 4 && name[0] == 'E' && name[1] >= '1' && name[1] <= '9' && name[2] == 'M' &&
        name[3] >= '1' && name[3] <= '9') {
        return static_cast<size_t>((name[1] - '1') * 9 + (name[3] - '1'));
    }
    if (name.size() == 5 && name.substr(0, 3) == "MAP" && IsDigit(name[3]) && IsDigit(name[4])) {
        return static_cast<size_t>(81 + (name[3] - '0') * 10 + (name[4] - '0'));
    }
    return std::nullopt;
}

// What is kept of a lump's names: the last entry of each map, a name no longer than a
// screen's row could show of it, so that however large the lump, what is kept stays small.
std::vector<NamedMap> Kept(std::vector<NamedMap> names) {
    constexpr size_t kMostNameBytes = 4 * 80;  // 80 characters of UTF-8
    std::vector<std::optional<NamedMap>> bySlot(kMapSlots);
    for (NamedMap& map : names) {
        if (const std::optional<size_t> slot = MapSlot(map.lump)) {
            if (map.name.size() > kMostNameBytes) map.name.resize(kMostNameBytes);
            bySlot[*slot] = std::move(map);
        }
    }
    std::vector<NamedMap> kept;
    for (std::optional<NamedMap>& map : bySlot) {
        if (map) kept.push_back(std::move(*map));
    }
    return kept;
}

std::shared_ptr<const WadLevels> Read(const std::string& dosPath, const GameTraits& game) {
    const std::optional<platform::Wad> wad = platform::Wad::OpenDos(dosPath);
    if (!wad) return nullptr;
    auto levels = std::make_shared<WadLevels>();
    std::optional<platform::WadLump> dehacked, umapinfo, mapinfo;
    const bool read = wad->ForEachLump([&](const platform::WadLump& lump) {
        const std::string name = Upper(lump.name);
        if (const std::optional<size_t> slot = MapSlot(name)) {
            levels->maps.set(*slot);
        } else if (name == "DEHACKED") {
            dehacked = lump;
        } else if (name == "UMAPINFO") {
            umapinfo = lump;
        } else if (name == "MAPINFO") {
            mapinfo = lump;
        }
        return true;
    });
    if (!read) return nullptr;

    const LevelSources& sources = game.levelSources;
    std::string text;
    auto readText = [&](const std::optional<platform::WadLump>& lump) {
        return lump && wad->ReadLump(*lump, kMostLevelLumpBytes, text) == platform::LumpRead::Read;
    };
    if (!sources.bexPrefix.empty() && readText(dehacked)) {
        levels->bex = Kept(BexLevelNames(text, sources.bexPrefix));
    }
    if (sources.umapinfo && readText(umapinfo)) levels->umapinfo = Kept(UmapinfoLevelNames(text));
    if (readText(mapinfo)) levels->mapinfo = Kept(MapinfoLevelNames(text));
    return levels;
}

}  // namespace

bool WadLevels::Holds(std::string_view lump) const {
    const std::optional<size_t> slot = MapSlot(lump);
    return slot && maps.test(*slot);
}

std::shared_ptr<const WadLevels> LevelsOfWad(const std::string& dosPath, const GameTraits& game) {
    const std::optional<platform::FileVersion> version = platform::FileVersionOf(dosPath);
    if (!version) return nullptr;
    const std::string path = platform::AbsoluteDosPath(dosPath);
    std::vector<KeptWad>& kept = KeptWads();
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const KeptWad& wad) {
        return wad.kind == game.kind && wad.dosPath == path && wad.version == *version;
    });
    if (same != kept.end()) {
        // The most recently used last, so the oldest goes first.
        std::rotate(same, same + 1, kept.end());
        return kept.back().levels;
    }
    std::shared_ptr<const WadLevels> levels = Read(dosPath, game);
    std::erase_if(kept,
                  [&](const KeptWad& wad) { return wad.kind == game.kind && wad.dosPath == path; });
    if (kept.size() >= kWadsKept) kept.erase(kept.begin());
    kept.push_back({game.kind, path, *version, levels});
    return levels;
}
