// What the fuzz targets of the level-name lumps share: the lump's names checked as any
// reading must leave them, and the warp list drawn from an IWAD that holds the lump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/dispatcher.h"
#include "core/level_lumps.h"
#include "core/records.h"
#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/terminal/script_host.h"

namespace fuzz {

// Every map a lump names: a lump's name of 1 to 8 characters without lower-case letters,
// a warp number of MAPINFO's range, a name without blanks around it; none at all from
// text with a NUL in it.
inline void CheckNamedMaps(std::string_view text, const std::vector<NamedMap>& maps) {
    if (text.find('\0') != std::string_view::npos) Check(maps.empty(), "binary text names nothing");
    for (const NamedMap& map : maps) {
        Check(!map.lump.empty() && map.lump.size() <= 8, "a lump's name of 1 to 8 characters");
        for (char c : map.lump) Check(c < 'a' || c > 'z', "a lump's name in upper case");
        Check(map.warp >= 0 && map.warp <= 99, "a warp number from 1 to 99, or none");
        if (!map.name.empty()) {
            Check(map.name.front() != ' ' && map.name.back() != ' ', "no blanks around a name");
        }
    }
}

// The warp list of `kind` on an IWAD of 32 maps and of E1 to E5 that also holds `lump`
// with `bytes`: it is drawn and waits for the entry, every write on the screen, nothing
// below the list's last row, the entry's prompt where it stands.
inline void CheckWarpList(GameKind kind, std::string_view lump, std::string_view bytes) {
    struct Entry {
        std::string name;
        std::string data;
    };
    std::vector<Entry> lumps;
    for (int map = 1; map <= 32; ++map)
        lumps.push_back({(map < 10 ? "MAP0" : "MAP") + std::to_string(map), ""});
    for (int e = 1; e <= 5; ++e) {
        for (int m = 1; m <= 9; ++m)
            lumps.push_back({"E" + std::to_string(e) + "M" + std::to_string(m), ""});
    }
    lumps.push_back({std::string(lump), std::string(bytes)});
    auto le32 = [](size_t value) {
        std::string out(4, '\0');
        for (size_t i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
        return out;
    };
    std::string data;
    std::string directory;
    for (const Entry& entry : lumps) {
        std::string name = entry.name;
        name.resize(8, '\0');
        directory += le32(12 + data.size()) + le32(entry.data.size()) + name;
        data += entry.data;
    }
    const GameTraits& game = Traits(kind);
    // Written anew in place, which is cheap: an input of the same size within one tick
    // of the clock may be drawn from the names read before, which the checks allow.
    WriteFile("c/G/" + std::string(game.levelSources.iwadFiles[0]),
              "IWAD" + le32(lumps.size()) + le32(12 + data.size()) + data + directory);
    StartHeadless("c", "c");
    CreateRecords();
    ResetLaunchSettings();
    GameConfig.ultimateDoom = "ULTIMATE";
    GameConfig.installed[Index(kind)] = 1;
    GameConfig.drive[Index(kind)] = "C";
    GameConfig.directory[Index(kind)] = "G\\";
    ChooseActiveGame(kind);
    try {
        RunScreens(ScreenId::WarpMenu);
    } catch (const platform::ScriptEnded&) {
        // The list stands and waits for the entry.
    }
    const platform::ScreenState& screen = platform::Screen();
    Check(screen.offScreenLocates == 0, "every write is placed on the screen");
    Check(platform::RowText(1, 1, 35) == "Which level do you want to warp to?", "the title");
    Check(platform::RowText(24) == std::string(80, ' ') &&
              platform::RowText(25) == std::string(80, ' '),
          "nothing wraps below the list");
    if (game.warp == WarpStyle::LevelNumber) {
        Check(platform::RowText(15, 36, 41) == "Please enter a number, or ENTER to exit: ",
              "the number's prompt");
    } else {
        Check(platform::RowText(6, 60, 15) == "Please enter an", "the episode's prompt");
    }
    for (int row = 1; row <= 25; ++row) {
        Check(platform::CellAt(row, 80).ch == ' ', "no name reaches the last column");
    }
}

}  // namespace fuzz
