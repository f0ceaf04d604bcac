/*
 * Judges a WAD from one `platform::CheckWad` call: the names of all lumps of interest go into a
 * single list, and the states that come back are read by position in it. A refusal ends the
 * judgement first; then an expansion is judged by its own rule, and any other file by its kind and
 * required lumps. The edition is worked out last, for playable files only.
 */
#include "config/iwad_check.h"

#include <string_view>
#include <vector>

#include "platform/programs/setup_host.h"

namespace {

using platform::LumpState;

// The lumps asked of every WAD the set-up checks, after the game's first map and the
// lumps every engine needs: what tells the editions apart, and Hexen's expansion.
constexpr std::string_view kEditionLumps[] = {"E2M1",  "E4M1", "EXTENDED",
                                              "MAP05", "SKY1", "MAPINFO"};
// Offsets into kEditionLumps, so both must keep the same order: kFourth is 1, the place of "E4M1".
enum EditionLump { kSecondEpisode, kFourth, kExtended, kFifthMap, kSky, kMapInfo };
// The expansion's maps; Hexen's own stop at MAP40.
constexpr int kExpansionFirstMap = 33;
constexpr int kExpansionLastMap = 60;

}  // namespace

bool HasExpansion(const GameTraits& game) {
    for (const IwadFile& file : game.iwads.files) {
        if (file.role == IwadRole::Expansion) return true;
    }
    return false;
}

IwadVerdict JudgeIwad(const GameTraits& game, const IwadFile& file, const std::string& path) {
    // Order matters, as the indexes below rest on it: first map at 0, then the needs, edition
    // lumps and expansion maps. With two needs, editionAt is 3 and mapsAt 9.
    std::vector<std::string> asked = {std::string(game.iwads.firstMap)};
    for (std::string_view need : game.iwads.needs) asked.emplace_back(need);
    const size_t editionAt = asked.size();
    for (std::string_view lump : kEditionLumps) asked.emplace_back(lump);
    const size_t mapsAt = asked.size();
    for (int map = kExpansionFirstMap; map <= kExpansionLastMap; ++map) {
        asked.push_back("MAP" + std::to_string(map));
    }
    // These views point into the strings of `asked`, which must not grow or change from here on.
    const std::vector<std::string_view> names(asked.begin(), asked.end());
    const platform::WadCheck check = platform::CheckWad(path, names);
    IwadVerdict verdict;
    if (!check.refusal.empty()) {
        verdict.why = check.refusal;
        return verdict;
    }
    // Maps are markers, empty lumps: being there is what counts.
    const auto has = [&](size_t k) {
        return check.lumps[k] == LumpState::Present || check.lumps[k] == LumpState::Empty;
    };
    const auto edition = [&](EditionLump lump) { return has(editionAt + lump); };
    // Returns before the IWAD test, so a PWAD passes here. One map from MAP33 to MAP60 is enough,
    // beside MAPINFO.
    if (file.role == IwadRole::Expansion) {
        bool maps = false;
        for (size_t k = mapsAt; k < asked.size(); ++k) maps = maps || has(k);
        if (!edition(kMapInfo) || !maps) {
            verdict.why = "it holds no MAPINFO and maps from MAP33 on, as Hexen's expansion does";
            return verdict;
        }
        verdict.playable = true;
        verdict.marker = " (Deathkings of the Dark Citadel, played over HEXEN.WAD)";
        return verdict;
    }
    if (check.kind != platform::WadKind::Iwad) {
        verdict.why = "it is a PWAD, not an IWAD";
        return verdict;
    }
    // A `continue` goes on to the next lump; a `break` leaves only the switch and reaches the
    // return below, so the first lump that fails gives the reason.
    for (size_t k = 0; k < editionAt; ++k) {
        switch (check.lumps[k]) {
            case LumpState::Present:
                continue;
            case LumpState::Empty:
                if (k == 0) continue;  // the first map's marker
                verdict.why = "its lump " + asked[k] + " is empty";
                break;
            case LumpState::Missing:
                verdict.why = "it lacks " + asked[k] + ", which the engines need";
                break;
            case LumpState::PastEnd:
                verdict.why =
                    "its lump " + asked[k] + " lies past the end of the file: it is cut short";
                break;
        }
        return verdict;
    }
    verdict.playable = true;
    const bool episodes = game.warp == WarpStyle::EpisodeMap;
    if (game.ultimateEdition && edition(kFourth)) {
        verdict.marker = " (Ultimate Doom)";
    } else if (episodes && !edition(kSecondEpisode)) {
        verdict.marker = " (shareware)";
    } else if (episodes && edition(kFourth) && edition(kExtended)) {
        // Both lumps must be absent; either one leaves the game whole and unmarked.
        verdict.marker = " (Shadow of the Serpent Riders)";
    } else if (HasExpansion(game) && !edition(kFifthMap) && !edition(kSky)) {
        verdict.marker = " (four-level demo)";
        verdict.wholeGame = false;
    }
    return verdict;
}
