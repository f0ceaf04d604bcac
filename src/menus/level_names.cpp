// The warp list's levels and names: what the WADs played hold and name, level by level,
// the later WAD over the earlier as the engines load them.
#include "menus/level_names.h"

#include <memory>
#include <optional>
#include <string_view>

#include "core/played_wads.h"
#include "core/records.h"
#include "menus/wad_levels.h"
#include "platform/console/cp437.h"

namespace {

constexpr int kMapsPerEpisode = 9;
constexpr int kNumberedLevels = 32;
// The highest map and warp number of MAPINFO.
constexpr int kLastWarp = 99;
// As many numbered levels as the list has room for, in three columns around the prompt.
constexpr size_t kMostNumberedLevels = 61;

struct Played {
    std::shared_ptr<const WadLevels> levels;
    bool iwad;
};

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

std::string MapLump(int number) {
    return std::string(number < 10 ? "MAP0" : "MAP") + std::to_string(number);
}

// 7 for MAP07; 0 for a lump that is no MAPxx.
int MapNumberOf(std::string_view lump) {
    if (lump.size() != 5 || lump.substr(0, 3) != "MAP") return 0;
    const char tens = lump[3];
    const char ones = lump[4];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
    return (tens - '0') * 10 + (ones - '0');
}

std::string EpisodeLump(int episode, int map) {
    return "E" + std::to_string(episode) + "M" + std::to_string(map);
}

// Host text as the screen shows it: UTF-8 as CP437, what CP437 lacks, bytes that are not
// UTF-8 and control characters as '?'.
std::string ScreenText(std::string_view name) {
    std::string text = platform::Utf8ToCp437(name);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = '?';
    }
    return text;
}

// The name a WAD gives a map: UMAPINFO's over MAPINFO's over DEHACKED's, as the engines
// that read a map's own entry let it win over the strings; a lump's last entry for it.
std::optional<std::string> NameIn(const WadLevels& wad, const std::string& lump) {
    for (const std::vector<NamedMap>* names : {&wad.umapinfo, &wad.mapinfo, &wad.bex}) {
        for (auto it = names->rbegin(); it != names->rend(); ++it) {
            if (it->lump == lump && !it->name.empty()) return it->name;
        }
    }
    return std::nullopt;
}

// The level on `lump`, named by the WADs in their order, or by `decided` alone: the name
// of the MAPINFO that numbers the levels (Hexen's). `known` is the game's own name for it
// (empty when it has none), which also keeps its spelling where a WAD gives the same name
// in another case (Hexen's MAPINFO names its levels in capitals). Marked when a PWAD
// holds the map or names it.
PlayedLevel Level(const std::vector<Played>& wads, const std::string& lump, std::string_view known,
                  const std::optional<std::string>& decided) {
    std::string name(known);
    bool named = false;
    bool fromPwad = false;
    if (decided) {
        name = *decided;
        named = true;
    }
    for (const Played& wad : wads) {
        if (!wad.levels) continue;
        if (!wad.iwad && wad.levels->Holds(lump)) fromPwad = true;
        if (decided) continue;
        if (std::optional<std::string> given = NameIn(*wad.levels, lump)) {
            name = std::move(*given);
            named = true;
            fromPwad = fromPwad || !wad.iwad;
        }
    }
    if (named && SameIgnoringCase(name, known)) name = std::string(known);
    if (name.empty()) name = lump;
    return {0, 0, ScreenText(name), fromPwad};
}

bool AnyHolds(const std::vector<Played>& wads, const std::string& lump) {
    for (const Played& wad : wads) {
        if (wad.levels && wad.levels->Holds(lump)) return true;
    }
    return false;
}

int EpisodesOffered(const GameTraits& game, const WadLevels* iwad) {
    const int named = static_cast<int>(game.levels.names.size()) / kMapsPerEpisode;
    int episodes = game.levels.episodes;
    if (game.ultimateEdition && GameConfig.ultimateDoom == "ULTIMATE") episodes = named;
    if (iwad == nullptr) return episodes;
    if (game.levelSources.episodesOfE4M1 && iwad->Holds("E4M1")) return named;
    if (!iwad->Holds("E2M1")) return 1;
    return episodes;
}

void AddEpisodes(const GameTraits& game, const std::vector<Played>& wads, const WadLevels* iwad,
                 PlayedLevels& played) {
    played.episodes = EpisodesOffered(game, iwad);
    for (int episode = 1; episode <= played.episodes; ++episode) {
        for (int map = 1; map <= kMapsPerEpisode; ++map) {
            const size_t k = static_cast<size_t>((episode - 1) * kMapsPerEpisode + map - 1);
            PlayedLevel level = Level(wads, EpisodeLump(episode, map), game.levels.names[k], {});
            level.episode = episode;
            level.number = map;
            played.levels.push_back(std::move(level));
        }
    }
}

// Hexen's levels by the warp numbers of the last MAPINFO that names any: for each number,
// the map of the lowest number it leads to, as the engines look it up.
bool AddMapinfoNumbers(const GameTraits& game, const std::vector<Played>& wads,
                       PlayedLevels& played) {
    const WadLevels* deciding = nullptr;
    for (const Played& wad : wads) {
        if (wad.levels && !wad.levels->mapinfo.empty()) deciding = wad.levels.get();
    }
    if (deciding == nullptr) return false;
    // The last entry of each map counts, as a later one replaces it.
    std::vector<const NamedMap*> byMap(kLastWarp + 1, nullptr);
    for (const NamedMap& map : deciding->mapinfo) {
        if (const int number = MapNumberOf(map.lump); number > 0) {
            byMap[static_cast<size_t>(number)] = &map;
        }
    }
    for (int warp = 1; warp <= kLastWarp && played.levels.size() < kMostNumberedLevels; ++warp) {
        for (const NamedMap* map : byMap) {
            if (map == nullptr || map->warp != warp || !AnyHolds(wads, map->lump)) continue;
            const std::string_view known =
                warp <= kNumberedLevels ? game.levels.names[static_cast<size_t>(warp - 1)] : "";
            PlayedLevel level = Level(wads, map->lump, known, map->name);
            level.number = warp;
            played.levels.push_back(std::move(level));
            break;
        }
    }
    return true;
}

void AddNumbers(const GameTraits& game, const std::vector<Played>& wads, PlayedLevels& played) {
    if (game.levelSources.mapinfoNumbers && AddMapinfoNumbers(game, wads, played)) return;
    for (int number = 1; number <= kNumberedLevels; ++number) {
        PlayedLevel level =
            Level(wads, MapLump(number), game.levels.names[static_cast<size_t>(number - 1)], {});
        level.number = number;
        played.levels.push_back(std::move(level));
    }
}

}  // namespace

PlayedLevels LevelsPlayed() {
    const GameTraits& game = ActiveTraits();
    std::vector<Played> wads;
    const WadLevels* iwad = nullptr;
    for (const PlayedWad& wad : WadsPlayed()) {
        wads.push_back({LevelsOfWad(wad.dosPath, game), wad.iwad});
        if (wad.iwad) iwad = wads.back().levels.get();
    }
    PlayedLevels played;
    if (game.warp == WarpStyle::EpisodeMap) {
        AddEpisodes(game, wads, iwad, played);
    } else {
        AddNumbers(game, wads, played);
    }
    for (const PlayedLevel& level : played.levels) played.anyFromPwad |= level.fromPwad;
    return played;
}
